/** @file window_qt.h Runs the window layer on Qt 6: posted messages are delivered from Qt's event
 * loop, QvwRunEventLoop runs it, and message boxes are Qt's. For hosts in C or C++. */
#ifndef QV97_PLATFORM_WINDOW_WINDOW_QT_H
#define QV97_PLATFORM_WINDOW_WINDOW_QT_H

#ifdef __cplusplus
extern "C" {
#endif

/** Hands the event loop and the message boxes of the process's window system to Qt. A
 * QApplication must exist and outlive the window system's use. */
void QvwUseQtEventLoop(void);

#ifdef __cplusplus
} /* extern "C" */

namespace qv97::platform {
class WindowSystem;
/// The same for one window system (tests build their own).
void UseQtEventLoop(WindowSystem& windows);
} // namespace qv97::platform
#endif

#endif /* QV97_PLATFORM_WINDOW_WINDOW_QT_H */
