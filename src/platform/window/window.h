/** @file window.h The window and message layer in C: 16-bit window handles, window procedures,
 * sent and posted messages, child windows and the event loop, for hosts written in C or C++.
 *
 * Every function acts on the process's one window system, as the old platform's window manager
 * did; all of it runs on one user-interface thread.
 *
 * A host's start, in C:
 *
 *     static int32_t HostProc(void* user, const QvwMessage* m) {
 *         if (m->message == QVW_WM_COMMAND && m->posted) { ... }
 *         return 0;
 *     }
 *     QvwCreateParams p = {0};
 *     p.style = QVW_WS_OVERLAPPED | QVW_WS_VISIBLE;
 *     p.x = p.y = QVW_CW_USEDEFAULT;
 *     p.width = 800; p.height = 600;
 *     QvwHandle host = QvwCreateWindow(&p, HostProc, NULL);
 *     ... hand `host` to a library, e.g. through a link word ...
 *     return QvwRunEventLoop();
 *
 * A message is either sent (QvwSendMessage: the receiver's procedure runs at once and its answer
 * comes back to the sender) or posted (QvwPostMessage: queued, and delivered by the event loop
 * after the code that posted it has returned to the loop).
 */
#ifndef QV97_PLATFORM_WINDOW_WINDOW_H
#define QV97_PLATFORM_WINDOW_WINDOW_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** The version of the window layer these declarations belong to, and of the guide panel
 * library installed with it (stepl97.h carries the same numbers): major * 1000000 + minor * 1000
 * + patch. A new minor version only adds; a new major version changes the library's SONAME. */
#define QVW_VERSION_MAJOR 1
#define QVW_VERSION_MINOR 0
#define QVW_VERSION_PATCH 0
#define QVW_VERSION_NUMBER 1000000
#define QVW_VERSION "1.0.0"

/** The version of the window layer the process runs, as QVW_VERSION_NUMBER gives it: a host
 * compares it with the number it was built with. */
uint32_t QvwVersionNumber(void);

/** The last error of the calling thread: set by the guide panel's exports (STEPL97_ERROR_* and
 * STEPL97_TITLES_* in stepl97.h; 0 when the call did what it says) and by QvwUseQtEventLoop
 * (QVW_ERROR_NO_QAPPLICATION). Each thread has its own, as on the platform the suite was
 * written for. */
uint32_t QvwGetLastError(void);
void QvwSetLastError(uint32_t error);

/** QvwUseQtEventLoop was called while no QApplication exists. */
#define QVW_ERROR_NO_QAPPLICATION 0x20960001u

/** A window handle; 0 is no window. Handles are reused only after their window is destroyed.
 * In the Windows build a handle is a system window handle (HWND), as its 32 significant bits. */
#if defined(_WIN32)
typedef uint32_t QvwHandle;
#else
typedef uint16_t QvwHandle;
#endif

/** Style bits of a window. */
#define QVW_WS_OVERLAPPED 0x00000000u
#define QVW_WS_POPUP 0x80000000u
#define QVW_WS_CHILD 0x40000000u
#define QVW_WS_VISIBLE 0x10000000u
#define QVW_WS_DISABLED 0x08000000u
#define QVW_WS_CAPTION 0x00C00000u
#define QVW_WS_BORDER 0x00800000u
#define QVW_WS_THICKFRAME 0x00040000u

/** A place or size left to the window system: a child window goes to the origin of its parent's
 * client area; a size left open is 0. */
#define QVW_CW_USEDEFAULT ((int16_t)-32768)

/** Messages of the window system itself. Numbers from QVW_WM_USER on belong to the programs. */
#define QVW_WM_CREATE 0x0001u  /**< sent to a new window's procedure as it is created */
#define QVW_WM_DESTROY 0x0002u /**< sent to a window's procedure as it is destroyed */
#define QVW_WM_QUIT 0x0012u    /**< ends QvwRunEventLoop; never reaches a procedure */
#define QVW_WM_COMMAND 0x0111u /**< a command: wParam the command number */
#define QVW_WM_USER 0x0400u

/** Kinds of toolkit view that may be bound to a window (QvwSetNativeView). */
#define QVW_NATIVE_QWIDGET 1 /**< a QWidget* of Qt 6 Widgets */

/** One message as a window procedure receives it. lParam is 32 bits; a 16-bit value is carried
 * sign-extended. */
typedef struct QvwMessage {
    QvwHandle window; /**< the receiving window */
    uint16_t message;
    uint16_t wParam;
    int32_t lParam;
    int posted; /**< 1 when the message came through the queue, 0 when it was sent */
} QvwMessage;

/** A window procedure: handles one message and returns its answer (the result of a send; the
 * answer to a posted message is dropped). `user` is the pointer given at creation. */
typedef int32_t (*QvwWindowProc)(void* user, const QvwMessage* message);

/** What a window is created with. */
typedef struct QvwCreateParams {
    uint32_t style;      /**< QVW_WS_* bits */
    int16_t x, y;        /**< in the parent's client area; QVW_CW_USEDEFAULT for the default */
    int16_t width;       /**< client width in pixels */
    int16_t height;      /**< client height in pixels */
    QvwHandle parent;    /**< the parent window; required with QVW_WS_CHILD */
    const char* caption; /**< Windows-1252 text, may be NULL */
} QvwCreateParams;

/** What the window system knows of a window. */
typedef struct QvwWindowInfo {
    QvwHandle parent;
    uint32_t style;
    int16_t x, y, width, height;
    int visible;
} QvwWindowInfo;

/** Creates a window and returns its handle, or 0 when a child window names no existing parent.
 * The procedure (may be NULL: every message is answered 0) receives QVW_WM_CREATE before this
 * returns. */
QvwHandle QvwCreateWindow(const QvwCreateParams* params, QvwWindowProc procedure, void* user);

/** Destroys a window and, before it, its children; each receives QVW_WM_DESTROY. Messages still
 * queued for them are dropped. Returns 0 when the handle names no window. */
int QvwDestroyWindow(QvwHandle window);

/** 1 when the handle names an existing window. */
int QvwIsWindow(QvwHandle window);

/** Fills `info`; returns 0 (and leaves `info` alone) when the handle names no window. */
int QvwGetWindowInfo(QvwHandle window, QvwWindowInfo* info);

/** Shows (show != 0) or hides a window; returns 0 when the handle names no window. */
int QvwShowWindow(QvwHandle window, int show);

/** Delivers a message synchronously: the receiver's procedure runs before this returns, and its
 * answer is returned. A handle that names no window gets nothing and the answer is 0. */
int32_t QvwSendMessage(QvwHandle window, uint16_t message, uint16_t wParam, int32_t lParam);

/** Queues a message for the window; the event loop delivers it once control is back in the loop.
 * Returns 0 when the handle names no window (nothing is queued). */
int QvwPostMessage(QvwHandle window, uint16_t message, uint16_t wParam, int32_t lParam);

/** Asks the event loop to end with this exit code once the messages queued before it are
 * delivered. */
void QvwPostQuitMessage(int exitCode);

/** Delivers the messages queued so far, in order, and returns how many were delivered. Toolkit
 * glue calls it from its own loop; hosts normally use QvwRunEventLoop. */
int QvwDispatchPostedMessages(void);

/** Runs the event loop until QvwPostQuitMessage and returns its exit code. Without a toolkit loop
 * (QvwSetEventLoop) the loop only delivers posted messages and also ends, with 0, once nothing is
 * left to deliver. */
int QvwRunEventLoop(void);

/** A toolkit's event loop that takes over QvwRunEventLoop and the delivery of posted messages:
 * `wake` is called whenever a message is posted and must arrange for QvwDispatchPostedMessages to
 * run from the loop soon; `run` runs the loop and returns its exit code; `quit` ends it. */
typedef struct QvwEventLoop {
    void* user;
    void (*wake)(void* user);
    int (*run)(void* user);
    void (*quit)(void* user, int exitCode);
} QvwEventLoop;

/** Installs a toolkit's event loop (NULL: back to the built-in loop). */
void QvwSetEventLoop(const QvwEventLoop* loop);

/** Binds a toolkit view of the given kind to a window (NULL unbinds); returns 0 when the handle
 * names no window. A library that draws inside a window draws inside its view: bind a QWidget
 * to the host window before the guide panel is created in it, and the panel's widgets become
 * children of that QWidget. The window system never deletes a view. */
int QvwSetNativeView(QvwHandle window, int kind, void* view);

/** The view of that kind bound to the window, or NULL. */
void* QvwGetNativeView(QvwHandle window, int kind);

/** Texts in windows, in message boxes and in the guide panel's block are Windows-1252 (one byte
 * a character). */

/** Converts a UTF-8 text into a fixed-size Windows-1252 field of `width` bytes (StepTitle,
 * StepText): the text fills the field from its start and NUL bytes the rest, so a text of exactly
 * `width` characters has no NUL, as the field allows. A character that Windows-1252 lacks, and
 * each byte of malformed UTF-8, becomes "?"; characters beyond the width are left out. `utf8`
 * may be NULL (an empty text). Returns the number of characters written before the NUL bytes. */
size_t QvwUtf8ToAnsi(const char* utf8, char* field, size_t width);

/** Converts a Windows-1252 text of at most `length` bytes, ending earlier at a NUL byte, into
 * UTF-8 in `out` of `size` bytes, always NUL-terminated when `size` is not 0 and cut before a
 * character that does not fit whole. The five bytes that Windows-1252 leaves undefined become
 * "?". Returns the number of bytes written before the terminating NUL. */
size_t QvwAnsiToUtf8(const char* ansi, size_t length, char* out, size_t size);

/** Message box styles and answers. */
#define QVW_MB_OK 0x0000u
#define QVW_MB_ICONSTOP 0x0010u
#define QVW_IDOK 1

/** Shows a modal message box (texts in Windows-1252) and returns the button chosen. Without a
 * box handler (QvwSetMessageBoxHandler) the box is written to standard error, as
 * "caption: text" in UTF-8, and answered with QVW_IDOK at once, so an automated host never
 * waits on a box it cannot see; QvwUseQtEventLoop (window_qt.h) makes the boxes Qt's. */
int QvwMessageBox(QvwHandle owner, const char* text, const char* caption, unsigned style);

/** A toolkit's message box; returns the button chosen. */
typedef int (*QvwMessageBoxHandler)(void* user, QvwHandle owner, const char* text,
                                    const char* caption, unsigned style);

/** Installs the message box of a toolkit (NULL: back to standard error). */
void QvwSetMessageBoxHandler(QvwMessageBoxHandler handler, void* user);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QV97_PLATFORM_WINDOW_WINDOW_H */
