/** @file c_host.c A host written in C against the window layer's header: it creates its window,
 * gives a procedure, sends and posts to itself and runs the event loop. */
#include "platform/window/window.h"

#include <stddef.h>

/** What the C host's procedure saw. */
struct CHostLog {
    int sent;
    int posted;
    int quitAfterPosted;
};

static int32_t CHostProc(void* user, const QvwMessage* message) {
    struct CHostLog* log = (struct CHostLog*)user;
    if (message->message == QVW_WM_COMMAND) {
        if (message->posted) {
            ++log->posted;
            QvwPostQuitMessage(7);
        } else {
            ++log->sent;
            return message->lParam + 1;
        }
    }
    return 0;
}

/* Returns 0 when everything went as a host expects, or the number of the step that failed. */
int RunCHost(void) {
    struct CHostLog log = {0, 0, 0};
    QvwCreateParams params = {0};
    params.style = QVW_WS_OVERLAPPED | QVW_WS_VISIBLE;
    params.x = QVW_CW_USEDEFAULT;
    params.y = QVW_CW_USEDEFAULT;
    params.width = 640;
    params.height = 480;
    params.caption = "C host";
    QvwHandle host = QvwCreateWindow(&params, CHostProc, &log);
    if (host == 0) {
        return 1;
    }
    if (QvwSendMessage(host, QVW_WM_COMMAND, 5, 41) != 42 || log.sent != 1) {
        return 2;
    }
    if (!QvwPostMessage(host, QVW_WM_COMMAND, 6, 0) || log.posted != 0) {
        return 3;
    }
    if (QvwRunEventLoop() != 7 || log.posted != 1) {
        return 4;
    }
    if (!QvwDestroyWindow(host) || QvwIsWindow(host)) {
        return 5;
    }
    return 0;
}
