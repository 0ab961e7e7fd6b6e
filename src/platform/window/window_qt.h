/** @file window_qt.h Runs the window layer on Qt 6 for hosts in C or C++: posted messages are
 * delivered from Qt's event loop, QvwRunEventLoop runs it, and message boxes are Qt's. */
#ifndef QV97_PLATFORM_WINDOW_WINDOW_QT_H
#define QV97_PLATFORM_WINDOW_WINDOW_QT_H

#ifdef __cplusplus
extern "C" {
#endif

/** Hands the event loop and the message boxes of the process's window system to Qt: a posted
 * message reaches its window from Qt's loop once the code that posted it has returned to the
 * loop, QvwRunEventLoop runs QApplication::exec (QApplication::exec itself does the same), and
 * QvwPostQuitMessage ends it. A QApplication must exist and outlive the window system's use.
 * Call it once, before the guide panel is created. */
void QvwUseQtEventLoop(void);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QV97_PLATFORM_WINDOW_WINDOW_QT_H */
