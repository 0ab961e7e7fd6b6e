/** @file window_qt_c.cpp The C functions that run the process's window system on Qt 6. */
#include "platform/window/qt_event_loop.h"
#include "platform/window/window_qt.h"
#include "platform/window/window_system.h"

#include <cstdio>

extern "C" {

int QvwUseQtEventLoop(void) {
    if (!qv97::platform::UseQtEventLoop(qv97::platform::WindowSystem::Process())) {
        QvwSetLastError(QVW_ERROR_NO_QAPPLICATION);
        std::fputs("QvwUseQtEventLoop: no QApplication exists; the loop and the message boxes "
                   "stay the window layer's own\n",
                   stderr);
        return 0;
    }
    QvwSetLastError(0);
    return 1;
}

int QvwEnsureQtEventLoop(void) {
    return qv97::platform::EnsureQtEventLoop(qv97::platform::WindowSystem::Process()) ? 1 : 0;
}

} // extern "C"
