/** @file stepl97.h The interface of the guide panel library STEPL97 for its host: the shared block,
 * the messages and commands the panel sends or posts to the host window, the nine exports and
 * what each does with a call out of order.
 *
 * Calling order: INITSLTDLL with the block (which stays valid and in place until DONESLTDLL);
 * CREATESLTWNDLINK once with the address of a word holding the parent window's handle; any number
 * of page jumps (GOTO...) while the panel exists; DESTROYSLTWNDLINK; DONESLTDLL.
 *
 * The windows, handles and messages are those of the window layer (window.h, installed beside
 * this header as <stepl97/window.h>): the host creates its window there, and the panel's messages
 * reach the host's window procedure. To see the panel, bind a QWidget to the host window
 * (QvwSetNativeView) before CREATESLTWNDLINK; the panel says once on standard error when it
 * cannot be drawn. docs/GUIDEHOST.md walks through a host.
 *
 * What a host can rely on:
 * - Every export sets the window layer's last error before it returns (QvwGetLastError): 0 when
 *   it did what it says, otherwise the STEPL97_ERROR_* reason it refused; CREATESLTWNDLINK also
 *   tells with a STEPL97_TITLES_* code that it made the panel with a partial question list. A
 *   refused call changes nothing; a refused CREATESLTWNDLINK writes 0 into the link word.
 * - Pointers: INITSLTDLL(NULL) and CREATESLTWNDLINK(NULL) are refused; any other pointer is the
 *   host's to keep valid (the block until DONESLTDLL, the link word until CREATESLTWNDLINK
 *   returns).
 * - Every export may be called from inside any message the panel sends or posts, on any of its
 *   pages: a panel destroyed there is gone at once for the host (its window, its messages) and
 *   its own code finishes without touching the panel, the block or the link word again.
 * - One thread: the library belongs to the thread of its first call. A call from another thread
 *   is an error of the host: a Debug build of the library stops the process with a message, a
 *   release build refuses the call (STEPL97_ERROR_WRONG_THREAD).
 * - The library is never unloaded once loaded (dlclose leaves it in place), so a panel left alive
 *   keeps working.
 *
 * Every name is prefixed STEPL97_ (besides the nine exports, whose names are the library's ABI).
 * A host that uses the names of earlier versions (TGuideBlock, GM_HELP, CMD_SAVE, INITSLTDLL_t,
 * ...) defines STEPL97_UNPREFIXED_NAMES before it includes this header.
 */
#ifndef QV97_GUIDEPANEL_STEPL97_H
#define QV97_GUIDEPANEL_STEPL97_H

#include <stdint.h>

/** The version of this interface and of the library (the window layer's QvwVersionNumber tells
 * the one installed): major * 1000000 + minor * 1000 + patch. The SONAME carries the major
 * version (libSTEPL97.so.1); a new minor version only adds. */
#define STEPL97_VERSION_MAJOR 1
#define STEPL97_VERSION_MINOR 0
#define STEPL97_VERSION_PATCH 0
#define STEPL97_VERSION_NUMBER 1000000
#define STEPL97_VERSION "1.0.0"

/** How the exports are declared and called: the platform's rule for library exports (__stdcall
 * on Windows, the C convention elsewhere). */
#if defined(_WIN32)
#define STEPL97_CALL __stdcall
#ifdef STEPL97_BUILDING
#define STEPL97_API __declspec(dllexport)
#else
#define STEPL97_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define STEPL97_CALL
#define STEPL97_API __attribute__((visibility("default")))
#else
#define STEPL97_CALL
#define STEPL97_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** The block shared by the host and the panel, in the host's memory, little-endian, 379 bytes.
 * The host writes the state of the current step; the panel reads each field afresh when it
 * needs it and writes only QuestionNo (when the user picks a question in the list).
 * The first step needs HostWnd; the panel shows the other fields when a message makes it read
 * them (GOTOENTREVUEFROMPDMENU shows the first question at once). */
/** A window handle as the block and the link word of CREATESLTWNDLINK hold it: 16 bits on Linux,
 * where the window layer hands out 16-bit handles; on Windows the HWND as its 32 significant
 * bits (the system keeps every window handle within them; widen it sign-extended,
 * (HWND)(INT_PTR)(INT32)word, and narrow it as (STEPL97_WindowWord)(UINT_PTR)hwnd). */
#if defined(_WIN32)
typedef uint32_t STEPL97_WindowWord;
#else
typedef uint16_t STEPL97_WindowWord;
#endif

#pragma pack(push, 1)
typedef struct STEPL97_GuideBlock {
#if defined(_WIN32)
    uint32_t HostWnd;      /**< 0: the host window (its HWND) that receives every message */
    uint8_t Reserved4[32]; /**< 4: the host's own; not read by the panel */
#else
    uint16_t HostWnd;      /**< 0: the host window that receives every message and command */
    uint8_t Reserved2[34]; /**< 2: the host's own; not read by the panel */
#endif
    uint8_t HelpAvailable; /**< 36: 0 disables the Interview and Verification Help after a step */
    uint8_t Reserved37;    /**< 37: the host's own; not read by the panel */
    int16_t QuestionNo;    /**< 38: current question, 1-based position in the question list */
    int16_t QuestionKind;  /**< 40: 200 slips, 300 statements, 900 balances, 1000, 1100, plain */
    /** 42: page after a step: 0 Interview, 1 Verification, 2 Save, 3 Print; any other value
     * leaves the page as it is (after GM_PAGELEAVE) and refreshes nothing */
    int16_t PageNo;
    /** 44: title line, Windows-1252 (QvwUtf8ToAnsi fills it from UTF-8); ends at the first NUL
     * or after 80 characters */
    char StepTitle[80];
    /** 124: text, Windows-1252, lines ending with CR LF; ends at the first NUL or after 255
     * characters */
    char StepText[255];
} STEPL97_GuideBlock;
#pragma pack(pop)

/** Messages to the host window (lParam: a 16-bit value sign-extended to 32 bits). */
#define STEPL97_GM_VERIFYPAGE 2040      /**< sent, wParam 1: the panel moves to Verification */
#define STEPL97_GM_INTERVIEWPAGE 2057   /**< sent: the panel moves to Interview */
#define STEPL97_GM_PAGELEAVE 2064       /**< sent: answer with low byte 0 skips the refresh */
#define STEPL97_GM_STEPBEGIN 2065       /**< sent: a Next or Previous step begins */
#define STEPL97_GM_NEXTSTEP 2103        /**< sent, lParam the page on show */
#define STEPL97_GM_PREVSTEP 2104        /**< sent, lParam the page on show */
#define STEPL97_GM_SLIPCHOSEN 2105      /**< sent, lParam the position in the information slips */
#define STEPL97_GM_STATEMENTCHOSEN 2106 /**< sent, lParam the position in the statements */
#define STEPL97_GM_HELP 2107            /**< sent, lParam the page on show */
#define STEPL97_GM_QUESTIONSHOWN 2108   /**< sent: a question is on show as title and text */
#define STEPL97_GM_BALANCECHOSEN 2118   /**< sent, lParam the position in the balances */
#define STEPL97_GM_QUESTIONCHOSEN 2121  /**< sent: the user picked a question; see QuestionNo */

/** Commands to the host: QVW_WM_COMMAND (0x111), wParam the command, lParam 0. */
#define STEPL97_CMD_PRINTRETURN 1005  /**< sent: "Complete Return" */
#define STEPL97_CMD_PRINTERSETUP 1007 /**< sent: "Printer Setup" */
#define STEPL97_CMD_PRINTTEST 1017    /**< sent: "Printing Test" */
#define STEPL97_CMD_FORMBYFORM 1104   /**< posted: the "Form by Form" tab */
#define STEPL97_CMD_GUIDEEND 1106     /**< posted: Next on the Print page */
#define STEPL97_CMD_SAVE 24334        /**< sent: "Save" */

/** The last error an export leaves (QvwGetLastError). Codes with bit 29 set are the library's
 * own, as the platform reserves them for applications. */
#define STEPL97_ERROR_NONE 0u
/** CREATESLTWNDLINK before INITSLTDLL (or after DONESLTDLL), or INITSLTDLL(NULL). */
#define STEPL97_ERROR_NO_BLOCK 0x20970001u
/** CREATESLTWNDLINK(NULL). */
#define STEPL97_ERROR_NO_LINK 0x20970002u
/** CREATESLTWNDLINK with a link word that names no window (0, or a destroyed window). */
#define STEPL97_ERROR_NO_PARENT 0x20970003u
/** A second CREATESLTWNDLINK while a panel exists: the panel stays as it is. */
#define STEPL97_ERROR_PANEL_EXISTS 0x20970004u
/** DESTROYSLTWNDLINK or a page jump while no panel exists. */
#define STEPL97_ERROR_NO_PANEL 0x20970005u
/** The window layer could not make the panel's window (its 16-bit handles are used up). */
#define STEPL97_ERROR_NO_WINDOW 0x20970006u
/** A call from another thread than the one the library belongs to. */
#define STEPL97_ERROR_WRONG_THREAD 0x20970007u
/** INITSLTDLL or CREATESLTWNDLINK while QV97_OEM_CODEPAGE (read at the library's first call)
 * names no code page the system can convert: not a number from 1 to 65535, or one it has no
 * tables for. The titles file cannot be read as the office wrote it, so no panel is made; the
 * library says so once on standard error. Unset, the code page is 850. */
#define STEPL97_ERROR_OEM_CODEPAGE 0x20970008u

/** What CREATESLTWNDLINK leaves when it made the panel (the link word names it) with a partial
 * question list; the list holds the titles read before the fault. */
/** The titles file could not be opened or read (missing, not a regular file, a read error): the
 * error box was shown, as for "File not found". */
#define STEPL97_TITLES_NOT_READ 0x20970101u
/** The titles file lists no question (an empty index, or an empty file). */
#define STEPL97_TITLES_EMPTY 0x20970102u
/** The titles file ends before its index, an index entry or a record does (a cut file). */
#define STEPL97_TITLES_CUT 0x20970103u
/** The titles file holds an index entry numbered outside 1 to 1100, or a record without its "T"
 * title mark (that question is listed with an empty title). */
#define STEPL97_TITLES_DAMAGED 0x20970104u

/** The exports, in ordinal order (1 to 9). */

/** 1: creates the panel as a child of the window whose handle *hostWndLink holds, at the origin
 * of its client area, 632 by 461 (the host does not size it; it sizes its own window to hold
 * it); reads the question titles file; writes the panel window's handle into *hostWndLink and
 * shows the panel. Refused, with 0 in *hostWndLink: while QV97_OEM_CODEPAGE names no code page,
 * before INITSLTDLL, while a panel exists, when *hostWndLink names no window, when no window can
 * be made. */
STEPL97_API void STEPL97_CALL CREATESLTWNDLINK(STEPL97_WindowWord* hostWndLink);
/** 2: destroys the panel and its window; nothing without a panel. */
STEPL97_API void STEPL97_CALL DESTROYSLTWNDLINK(void);
/** 3: keeps the address of the host's block (a second call replaces it, also while a panel
 * exists); returns 1. INITSLTDLL(NULL), and any call while QV97_OEM_CODEPAGE names no code page
 * (STEPL97_ERROR_OEM_CODEPAGE), are refused: it returns 0 and the library keeps what it had. */
STEPL97_API uint8_t STEPL97_CALL INITSLTDLL(STEPL97_GuideBlock* block);
/** 4: forgets the block, at once: a panel still alive then reads nothing and sends nothing until
 * the next INITSLTDLL, and the host may free the block. */
STEPL97_API void STEPL97_CALL DONESLTDLL(void);
/** 5 to 8: switch the panel to page 0 (Interview), 1 (Verification), 2 (Save), 3 (Print), as a
 * click on the page's tab: nothing at all when the page is already on show. */
STEPL97_API void STEPL97_CALL GOTOENTREVUE(void);
STEPL97_API void STEPL97_CALL GOTOCONTROL(void);
STEPL97_API void STEPL97_CALL GOTOSAVE(void);
STEPL97_API void STEPL97_CALL GOTOPRINT(void);
/** 9: switches to page 0 and refreshes the question from the block even when page 0 is on show. */
STEPL97_API void STEPL97_CALL GOTOENTREVUEFROMPDMENU(void);

/** Function types of the exports, for hosts that load the library at run time (dlsym). */
typedef void(STEPL97_CALL* STEPL97_PFN_CREATESLTWNDLINK)(STEPL97_WindowWord* hostWndLink);
typedef void(STEPL97_CALL* STEPL97_PFN_DESTROYSLTWNDLINK)(void);
typedef uint8_t(STEPL97_CALL* STEPL97_PFN_INITSLTDLL)(STEPL97_GuideBlock* block);
typedef void(STEPL97_CALL* STEPL97_PFN_DONESLTDLL)(void);
typedef void(STEPL97_CALL* STEPL97_PFN_GOTOENTREVUE)(void);
typedef void(STEPL97_CALL* STEPL97_PFN_GOTOCONTROL)(void);
typedef void(STEPL97_CALL* STEPL97_PFN_GOTOSAVE)(void);
typedef void(STEPL97_CALL* STEPL97_PFN_GOTOPRINT)(void);
typedef void(STEPL97_CALL* STEPL97_PFN_GOTOENTREVUEFROMPDMENU)(void);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QV97_GUIDEPANEL_STEPL97_H */

/* The names of earlier versions, for a host that asks for them (outside the guard above, so that
   they come also when the header was included before without them). */
#if defined(STEPL97_UNPREFIXED_NAMES) && !defined(STEPL97_UNPREFIXED_NAMES_DEFINED)
#define STEPL97_UNPREFIXED_NAMES_DEFINED
typedef STEPL97_GuideBlock TGuideBlock;
#define GM_VERIFYPAGE STEPL97_GM_VERIFYPAGE
#define GM_INTERVIEWPAGE STEPL97_GM_INTERVIEWPAGE
#define GM_PAGELEAVE STEPL97_GM_PAGELEAVE
#define GM_STEPBEGIN STEPL97_GM_STEPBEGIN
#define GM_NEXTSTEP STEPL97_GM_NEXTSTEP
#define GM_PREVSTEP STEPL97_GM_PREVSTEP
#define GM_SLIPCHOSEN STEPL97_GM_SLIPCHOSEN
#define GM_STATEMENTCHOSEN STEPL97_GM_STATEMENTCHOSEN
#define GM_HELP STEPL97_GM_HELP
#define GM_QUESTIONSHOWN STEPL97_GM_QUESTIONSHOWN
#define GM_BALANCECHOSEN STEPL97_GM_BALANCECHOSEN
#define GM_QUESTIONCHOSEN STEPL97_GM_QUESTIONCHOSEN
#define CMD_PRINTRETURN STEPL97_CMD_PRINTRETURN
#define CMD_PRINTERSETUP STEPL97_CMD_PRINTERSETUP
#define CMD_PRINTTEST STEPL97_CMD_PRINTTEST
#define CMD_FORMBYFORM STEPL97_CMD_FORMBYFORM
#define CMD_GUIDEEND STEPL97_CMD_GUIDEEND
#define CMD_SAVE STEPL97_CMD_SAVE
#define STEPL97_EXPORT STEPL97_API
typedef STEPL97_PFN_CREATESLTWNDLINK CREATESLTWNDLINK_t;
typedef STEPL97_PFN_DESTROYSLTWNDLINK DESTROYSLTWNDLINK_t;
typedef STEPL97_PFN_INITSLTDLL INITSLTDLL_t;
typedef STEPL97_PFN_DESTROYSLTWNDLINK STEPL97_Procedure_t;
#endif
