/** @file stepl97.h The interface of the guide panel library STEPL97 for its host: the shared block,
 * the messages and commands the panel sends or posts to the host window, and the nine exports.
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
 */
#ifndef QV97_GUIDEPANEL_STEPL97_H
#define QV97_GUIDEPANEL_STEPL97_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** The block shared by the host and the panel, in the host's memory, little-endian, 379 bytes.
 * The host writes the state of the current step; the panel reads each field afresh when it
 * needs it and writes only QuestionNo (when the user picks a question in the list). */
#pragma pack(push, 1)
typedef struct TGuideBlock {
    uint16_t HostWnd;      /**< 0: the host window that receives every message and command */
    uint8_t Reserved2[34]; /**< 2: the host's own; not read by the panel */
    uint8_t HelpAvailable; /**< 36: 0 disables the Interview and Verification Help after a step */
    uint8_t Reserved37;    /**< 37: the host's own; not read by the panel */
    int16_t QuestionNo;    /**< 38: current question, 1-based position in the question list */
    int16_t QuestionKind;  /**< 40: 200 slips, 300 statements, 900 balances, 1000, 1100, plain */
    int16_t PageNo; /**< 42: page after a step: 0 Interview, 1 Verification, 2 Save, 3 Print */
    /** 44: title line, Windows-1252 (QvwUtf8ToAnsi fills it from UTF-8); ends at the first NUL
     * or after 80 characters */
    char StepTitle[80];
    /** 124: text, Windows-1252, lines ending with CR LF; ends at the first NUL or after 255
     * characters */
    char StepText[255];
} TGuideBlock;
#pragma pack(pop)

/** Messages to the host window (lParam: a 16-bit value sign-extended to 32 bits). */
#define GM_VERIFYPAGE 2040      /**< sent, wParam 1: the panel moves to Verification */
#define GM_INTERVIEWPAGE 2057   /**< sent: the panel moves to Interview */
#define GM_PAGELEAVE 2064       /**< sent: answer with low byte 0 skips the new page's refresh */
#define GM_STEPBEGIN 2065       /**< sent: a Next or Previous step begins */
#define GM_NEXTSTEP 2103        /**< sent, lParam the page on show */
#define GM_PREVSTEP 2104        /**< sent, lParam the page on show */
#define GM_SLIPCHOSEN 2105      /**< sent, lParam the position in the information slips */
#define GM_STATEMENTCHOSEN 2106 /**< sent, lParam the position in the statements */
#define GM_HELP 2107            /**< sent, lParam the page on show */
#define GM_QUESTIONSHOWN 2108   /**< sent: a question is on show as title and text */
#define GM_BALANCECHOSEN 2118   /**< sent, lParam the position in the balances carried over */
#define GM_QUESTIONCHOSEN 2121  /**< sent: the user picked a question; QuestionNo holds it */

/** Commands to the host: QVW_WM_COMMAND (0x111), wParam the command, lParam 0. */
#define CMD_PRINTRETURN 1005  /**< sent: "Complete Return" */
#define CMD_PRINTERSETUP 1007 /**< sent: "Printer Setup" */
#define CMD_PRINTTEST 1017    /**< sent: "Printing Test" */
#define CMD_FORMBYFORM 1104   /**< posted: the "Form by Form" tab */
#define CMD_GUIDEEND 1106     /**< posted: Next on the Print page */
#define CMD_SAVE 24334        /**< sent: "Save" */

/** The exports, in ordinal order (1 to 9). They report nothing and check no pointer. */
#if defined(__GNUC__)
#define STEPL97_EXPORT __attribute__((visibility("default")))
#else
#define STEPL97_EXPORT
#endif

/** 1: creates the panel as a child of the window whose handle *hostWndLink holds, at the origin
 * of its client area, 632 by 461; writes the panel window's handle into *hostWndLink; shows it. */
STEPL97_EXPORT void CREATESLTWNDLINK(uint16_t* hostWndLink);
/** 2: destroys the panel and its window. */
STEPL97_EXPORT void DESTROYSLTWNDLINK(void);
/** 3: keeps the address of the host's block; the result has no meaning (always 1). */
STEPL97_EXPORT uint8_t INITSLTDLL(TGuideBlock* block);
/** 4: forgets the block. */
STEPL97_EXPORT void DONESLTDLL(void);
/** 5 to 8: switch the panel to page 0 (Interview), 1 (Verification), 2 (Save), 3 (Print), as a
 * click on the page's tab: nothing at all when the page is already on show. */
STEPL97_EXPORT void GOTOENTREVUE(void);
STEPL97_EXPORT void GOTOCONTROL(void);
STEPL97_EXPORT void GOTOSAVE(void);
STEPL97_EXPORT void GOTOPRINT(void);
/** 9: switches to page 0 and refreshes the question from the block even when page 0 is on show. */
STEPL97_EXPORT void GOTOENTREVUEFROMPDMENU(void);

/** Function types of the exports, for hosts that load the library at run time. */
typedef void (*CREATESLTWNDLINK_t)(uint16_t*);
typedef void (*DESTROYSLTWNDLINK_t)(void);
typedef uint8_t (*INITSLTDLL_t)(TGuideBlock*);
typedef void (*STEPL97_Procedure_t)(void);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QV97_GUIDEPANEL_STEPL97_H */
