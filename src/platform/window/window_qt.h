/** @file window_qt.h Runs the window layer on Qt 6 for hosts in C or C++: posted messages are
 * delivered from Qt's event loop, QvwRunEventLoop runs it, and message boxes are Qt's. */
#ifndef QV97_PLATFORM_WINDOW_WINDOW_QT_H
#define QV97_PLATFORM_WINDOW_WINDOW_QT_H

#include "window.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Hands the event loop and the message boxes of the process's window system to Qt: a posted
 * message reaches its window from Qt's loop once the code that posted it has returned to the
 * loop, QvwRunEventLoop runs QApplication::exec (QApplication::exec itself does the same), and
 * QvwPostQuitMessage ends it with its code. Call it once, after the QApplication is made and
 * before the guide panel is created. Returns 1 when done; without a QApplication it is refused:
 * it returns 0, sets the last error to QVW_ERROR_NO_QAPPLICATION, says so on standard error and
 * changes nothing (the boxes stay on standard error, the loop the window layer's own). Should
 * the QApplication go away later, the loop and the boxes fall back to the window layer's own. */
int QvwUseQtEventLoop(void);

/** Only the loop, for posted messages, and only when none is installed and a QApplication
 * exists (the message boxes stay as they are): what the guide panel does when it is drawn in a
 * Qt host that installed no loop. Returns 1 when a loop delivers the posted messages now. */
int QvwEnsureQtEventLoop(void);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QV97_PLATFORM_WINDOW_WINDOW_QT_H */
