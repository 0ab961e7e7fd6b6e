/** @file c_host.c A host of the guide panel in C, without a display: it creates its window,
 * hands the panel the block and the window, answers every message (interview.c), makes the
 * panel jump between its pages and ends the guide. Run it where IntrvA.r lies. */
#include "interview.h"

#include <stdio.h>

int main(void) {
    static Interview interview; /* in place from INITSLTDLL to DONESLTDLL */

    /* 1. The host window: every message and command of the panel reaches its procedure. */
    QvwCreateParams params = {0};
    params.style = QVW_WS_OVERLAPPED | QVW_WS_VISIBLE;
    params.x = params.y = QVW_CW_USEDEFAULT;
    params.width = 632;
    params.height = 461;
    params.caption = "C host";
    const QvwHandle host = QvwCreateWindow(&params, InterviewProc, &interview);
    if (host == 0) {
        fputs("c_host: no host window\n", stderr);
        return 1;
    }

    /* 2. The block, then the panel as a child of the host window. The link word holds the
       parent's handle on the way in and the panel's own window on the way out. Without a Qt
       widget bound to the host window the panel is not drawn (it says so on standard error),
       but it runs and sends its messages all the same. */
    InterviewStart(&interview, host);
    INITSLTDLL(&interview.block);
    uint16_t link = host;
    CREATESLTWNDLINK(&link);
    if (link == 0) { /* refused: the last error says why (a QV97_OEM_CODEPAGE it cannot use...) */
        fprintf(stderr, "c_host: no guide panel (error 0x%08X)\n", (unsigned)QvwGetLastError());
        QvwDestroyWindow(host);
        return 1;
    }
    printf("panel window 0x%04X, child of the host window 0x%04X\n", link, host);

    /* 3. The page jumps of the host, each as a click on the page's tab. */
    GOTOCONTROL();            /* GM_PAGELEAVE, GM_VERIFYPAGE */
    GOTOSAVE();               /* GM_PAGELEAVE */
    GOTOSAVE();               /* the page on show: nothing at all */
    GOTOPRINT();              /* GM_PAGELEAVE */
    GOTOENTREVUE();           /* GM_PAGELEAVE, GM_INTERVIEWPAGE, GM_QUESTIONSHOWN */
    GOTOENTREVUEFROMPDMENU(); /* GM_INTERVIEWPAGE, GM_QUESTIONSHOWN, even on Interview */

    /* 4. The event loop delivers what is posted; without a person to click Next on the Print
       page, the host posts itself the command that ends the guide. */
    QvwPostMessage(host, QVW_WM_COMMAND, STEPL97_CMD_GUIDEEND, 0);
    const int code = QvwRunEventLoop();

    /* 5. The panel first, then the block, then the host's own window. */
    DESTROYSLTWNDLINK();
    DONESLTDLL();
    QvwDestroyWindow(host);
    return code;
}
