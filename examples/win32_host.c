/** @file win32_host.c A Windows host of the guide panel in C: it loads STEPL97.dll at run time
 * (LoadLibraryW, GetProcAddress), creates its window, hands the panel the block and the window,
 * answers and logs every message and command the panel sends or posts to its window procedure,
 * makes the panel jump between its pages and ends the guide.
 *   win32_host.exe [LOGFILE [SHOWNFILE]]   (run it where IntrvA.r lies; the log goes to
 *       standard output without LOGFILE. With SHOWNFILE the host writes that file once the
 *       panel is drawn on its Interview page, and ends the guide only once the file is gone:
 *       time for a look, or a screenshot.) */
#include "stepl97.h"

#include <stdio.h>
#include <string.h>
#include <windows.h>

/** The exports, found by name. */
typedef struct Panel {
    STEPL97_PFN_CREATESLTWNDLINK create;
    STEPL97_PFN_DESTROYSLTWNDLINK destroy;
    STEPL97_PFN_INITSLTDLL init;
    STEPL97_PFN_DONESLTDLL done;
    STEPL97_PFN_GOTOENTREVUE interview;
    STEPL97_PFN_GOTOCONTROL verification;
    STEPL97_PFN_GOTOSAVE save;
    STEPL97_PFN_GOTOPRINT print;
    STEPL97_PFN_GOTOENTREVUEFROMPDMENU interviewFromMenu;
} Panel;

static STEPL97_GuideBlock block; /* in place from INITSLTDLL to DONESLTDLL */
static FILE* logFile;
static const MSG* dispatching; /* the posted message the loop is delivering, if any */
static const char* shownFile;  /* while it exists, the guide goes on */

/* A message of the panel as the log names it: the header's name without its STEPL97_ prefix. */
#define NAMED(message)                                                                             \
    case STEPL97_##message:                                                                        \
        return #message

static const char* NameOf(UINT message) {
    switch (message) {
        NAMED(GM_VERIFYPAGE);
        NAMED(GM_INTERVIEWPAGE);
        NAMED(GM_PAGELEAVE);
        NAMED(GM_STEPBEGIN);
        NAMED(GM_NEXTSTEP);
        NAMED(GM_PREVSTEP);
        NAMED(GM_SLIPCHOSEN);
        NAMED(GM_STATEMENTCHOSEN);
        NAMED(GM_HELP);
        NAMED(GM_QUESTIONSHOWN);
        NAMED(GM_BALANCECHOSEN);
        NAMED(GM_QUESTIONCHOSEN);
    case WM_COMMAND:
        return "WM_COMMAND";
    default:
        return NULL;
    }
}

/** The host window's procedure: logs each message of the panel (sent, or posted through the
 * message loop) and gives the answers the panel expects. */
static LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const char* name = NameOf(message);
    if (name != NULL) {
        const int posted = dispatching != NULL && dispatching->hwnd == window &&
                           dispatching->message == message && dispatching->wParam == wParam;
        fprintf(logFile, "%s %s %u %ld\n", posted ? "posted" : "sent", name, (unsigned)wParam,
                (long)lParam);
        fflush(logFile);
    }
    if (message == WM_COMMAND && LOWORD(wParam) == STEPL97_CMD_GUIDEEND) {
        PostQuitMessage(0); /* the guide is over: this example ends */
        return 0;
    }
    if (message == STEPL97_GM_PAGELEAVE) {
        return 1; /* the new page is refreshed from the block */
    }
    if (message == WM_TIMER && GetFileAttributesA(shownFile) == INVALID_FILE_ATTRIBUTES) {
        KillTimer(window, 1); /* the file is gone: the guide ends */
        PostMessageW(window, WM_COMMAND, STEPL97_CMD_GUIDEEND, 0);
        return 0;
    }
    if (message == WM_DESTROY) {
        return 0;
    }
    return name != NULL ? 0 : DefWindowProcW(window, message, wParam, lParam);
}

/* An export found by its name in the library, as the pointer type the header gives it. */
#define FIND(module, name) (STEPL97_PFN_##name)(void (*)(void)) GetProcAddress(module, #name)

static int Load(Panel* panel) {
    HMODULE module = LoadLibraryW(L"STEPL97.dll");
    if (module == NULL) {
        return 0;
    }
    panel->create = FIND(module, CREATESLTWNDLINK);
    panel->destroy = FIND(module, DESTROYSLTWNDLINK);
    panel->init = FIND(module, INITSLTDLL);
    panel->done = FIND(module, DONESLTDLL);
    panel->interview = FIND(module, GOTOENTREVUE);
    panel->verification = FIND(module, GOTOCONTROL);
    panel->save = FIND(module, GOTOSAVE);
    panel->print = FIND(module, GOTOPRINT);
    panel->interviewFromMenu = FIND(module, GOTOENTREVUEFROMPDMENU);
    return panel->create && panel->destroy && panel->init && panel->done && panel->interview &&
           panel->verification && panel->save && panel->print && panel->interviewFromMenu;
}

int main(int argc, char** argv) {
    logFile = argc > 1 ? fopen(argv[1], "w") : stdout;
    Panel panel;
    if (logFile == NULL || !Load(&panel)) {
        fputs("win32_host: STEPL97.dll or one of its nine exports cannot be found\n", stderr);
        return 1;
    }

    /* 1. The host window: every message and command of the panel reaches its procedure. */
    WNDCLASSW type;
    memset(&type, 0, sizeof type);
    type.lpfnWndProc = HostProc;
    type.hInstance = GetModuleHandleW(NULL);
    type.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    type.lpszClassName = L"Win32Host";
    RegisterClassW(&type);
    HWND host =
        CreateWindowExW(0, L"Win32Host", L"Win32 host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                        CW_USEDEFAULT, CW_USEDEFAULT, 660, 500, NULL, NULL, type.hInstance, NULL);
    if (host == NULL) {
        fputs("win32_host: no host window\n", stderr);
        return 1;
    }

    /* 2. The block (the host window in HostWnd, the first step), then the panel as a child of
       the host window. The link word holds the parent's HWND on the way in and the panel's own
       on the way out, as their 32 significant bits. */
    block.HostWnd = (STEPL97_WindowWord)(UINT_PTR)host;
    block.HelpAvailable = 1;
    block.QuestionNo = 1;
    strcpy(block.StepTitle, "Identification of the taxpayer");
    strcpy(block.StepText, "Enter the name, address, date of birth and social insurance number.");
    panel.init(&block);
    STEPL97_WindowWord link = (STEPL97_WindowWord)(UINT_PTR)host;
    panel.create(&link);
    HWND panelWindow = (HWND)(INT_PTR)(INT32)link;
    fprintf(logFile, "panel %s child of the host\n",
            IsWindow(panelWindow) && GetParent(panelWindow) == host ? "is a" : "is NOT a");

    /* 3. The page jumps of the host, each as a click on the page's tab. */
    panel.verification();      /* GM_PAGELEAVE, GM_VERIFYPAGE */
    panel.save();              /* GM_PAGELEAVE */
    panel.save();              /* the page on show: nothing at all */
    panel.print();             /* GM_PAGELEAVE */
    panel.interview();         /* GM_PAGELEAVE, GM_INTERVIEWPAGE, GM_QUESTIONSHOWN */
    panel.interviewFromMenu(); /* GM_INTERVIEWPAGE, GM_QUESTIONSHOWN, even on Interview */

    /* 4. The message loop delivers what is posted; without a person to click Next on the Print
       page, the host posts itself the command that ends the guide. */
    shownFile = argc > 2 ? argv[2] : NULL;
    if (shownFile != NULL) {
        /* The panel drawn, then the file that says so; the guide ends once it is gone. */
        RedrawWindow(host, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        FILE* shown = fopen(shownFile, "w");
        if (shown != NULL) {
            fputs("the panel is on show\n", shown);
            fclose(shown);
        }
        SetTimer(host, 1, 100, NULL);
    } else {
        PostMessageW(host, WM_COMMAND, STEPL97_CMD_GUIDEEND, 0);
    }
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        dispatching = &msg;
        DispatchMessageW(&msg);
        dispatching = NULL;
    }

    /* 5. The panel first, then the block, then the host's own window. */
    panel.destroy();
    fprintf(logFile, "panel window %s\n", IsWindow(panelWindow) ? "still there" : "gone");
    panel.done();
    DestroyWindow(host);
    if (logFile != stdout) {
        fclose(logFile);
    }
    return (int)msg.wParam;
}
