/** @file window_c.cpp The C functions of the window layer, over the process's one window system:
 * the only symbols the shared library exports. */
#include "platform/codepage.h"
#include "platform/window/window_system.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qv97::platform {

// C calls are passed on to one WindowSystem, built on the first call and shared by host and
// libraries in the process. Answers of bool become 1 or 0, and C callbacks with their `user`
// pointer are wrapped in lambdas before they are stored. The last error lives apart from it, one
// value for each thread, and the two text converters work only on the caller's buffers.
WindowSystem& WindowSystem::Process() {
    // The process's window manager, as on the old platform: the panel library and its host reach
    // each other's windows through it without passing anything but handles.
    static WindowSystem process;
    return process;
}

namespace {

/// The last error of the calling thread, as QvwGetLastError tells it.
std::uint32_t& LastError() {
    // Returned by reference, so the setter and the getter reach the same variable; a thread that
    // has set nothing reads 0.
    thread_local std::uint32_t value = 0;
    return value;
}

} // namespace

} // namespace qv97::platform

using qv97::platform::WindowSystem;

extern "C" {

uint32_t QvwVersionNumber(void) {
    return QVW_VERSION_NUMBER;
}

uint32_t QvwGetLastError(void) {
    return qv97::platform::LastError();
}

void QvwSetLastError(uint32_t error) {
    qv97::platform::LastError() = error;
}

QvwHandle QvwCreateWindow(const QvwCreateParams* params, QvwWindowProc procedure, void* user) {
    if (params == nullptr) {
        return 0;
    }
    // Stays empty for a NULL procedure; a lambda around the null pointer would look like a real
    // procedure and crash when called.
    WindowSystem::Procedure proc;
    if (procedure != nullptr) {
        // Only the pointer `user` is captured, so what it points to must outlive the window's last
        // message, QVW_WM_DESTROY included.
        proc = [procedure, user](const QvwMessage& m) { return procedure(user, &m); };
    }
    return WindowSystem::Process().CreateWindow(*params, std::move(proc));
}

int QvwDestroyWindow(QvwHandle window) {
    return WindowSystem::Process().DestroyWindow(window) ? 1 : 0;
}

int QvwIsWindow(QvwHandle window) {
    return WindowSystem::Process().IsWindow(window) ? 1 : 0;
}

int QvwGetWindowInfo(QvwHandle window, QvwWindowInfo* info) {
    const auto found = WindowSystem::Process().WindowInfo(window);
    // Both failures are told before the write, so `info` is touched only when the answer is 1.
    if (!found || info == nullptr) {
        return 0;
    }
    *info = *found;
    return 1;
}

int QvwShowWindow(QvwHandle window, int show) {
    return WindowSystem::Process().ShowWindow(window, show != 0) ? 1 : 0;
}

int32_t QvwSendMessage(QvwHandle window, uint16_t message, uint16_t wParam, int32_t lParam) {
    return WindowSystem::Process().SendMessage(window, message, wParam, lParam);
}

int QvwPostMessage(QvwHandle window, uint16_t message, uint16_t wParam, int32_t lParam) {
    return WindowSystem::Process().PostMessage(window, message, wParam, lParam) ? 1 : 0;
}

void QvwPostQuitMessage(int exitCode) {
    WindowSystem::Process().PostQuitMessage(exitCode);
}

int QvwDispatchPostedMessages(void) {
    return WindowSystem::Process().DispatchPostedMessages();
}

int QvwRunEventLoop(void) {
    return WindowSystem::Process().RunEventLoop();
}

void QvwSetEventLoop(const QvwEventLoop* loop) {
    WindowSystem::Process().SetEventLoop(loop);
}

int QvwSetNativeView(QvwHandle window, int kind, void* view) {
    return WindowSystem::Process().SetNativeView(window, kind, view) ? 1 : 0;
}

void* QvwGetNativeView(QvwHandle window, int kind) {
    return WindowSystem::Process().NativeView(window, kind);
}

// The width counts characters after conversion, not UTF-8 bytes. With width 4, "Ab" gives two
// letters and two NULs and returns 2; "Abcde" gives "Abcd" with no NUL and returns 4, so a reader
// of the field must be bounded by its width.
size_t QvwUtf8ToAnsi(const char* utf8, char* field, size_t width) {
    if (field == nullptr || width == 0) {
        return 0;
    }
    const std::string ansi = qv97::platform::CodePage::Utf8ToAnsi(utf8 != nullptr ? utf8 : "");
    const std::size_t written = std::min(ansi.size(), width);
    std::memcpy(field, ansi.data(), written);
    std::memset(field + written, 0, width - written);
    return written;
}

size_t QvwAnsiToUtf8(const char* ansi, size_t length, char* out, size_t size) {
    if (out == nullptr || size == 0) {
        return 0;
    }
    std::size_t used = 0;
    // The search stops at `length`, so a field filled to its end without a NUL is never read past.
    // A null `ansi` leaves `used` at 0 and gives an empty, terminated text.
    if (ansi != nullptr) {
        const void* nul = std::memchr(ansi, '\0', length);
        used = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - ansi)
                              : length;
    }
    std::size_t written = 0;
    // Character by character, so that a text cut for the room left is cut between characters.
    for (std::size_t i = 0; i < used; ++i) {
        const std::string utf8 =
            qv97::platform::CodePage::AnsiToUtf8(std::string_view(ansi + i, 1));
        // The extra 1 keeps room for the NUL. With size 4 and the bytes "a", 0x80: "a" is written,
        // then the euro sign's three bytes would need 1 + 3 + 1 = 5, so the loop ends and 1 is
        // returned. It stops rather than skips, so the result is always an unbroken start of the
        // text.
        if (written + utf8.size() + 1 > size) {
            break;
        }
        std::memcpy(out + written, utf8.data(), utf8.size());
        written += utf8.size();
    }
    out[written] = '\0';
    return written;
}

// NULL texts become empty ones here, since a string view must not be made from a null pointer.
int QvwMessageBox(QvwHandle owner, const char* text, const char* caption, unsigned style) {
    return WindowSystem::Process().MessageBox(owner, text != nullptr ? text : "",
                                              caption != nullptr ? caption : "", style);
}

void QvwSetMessageBoxHandler(QvwMessageBoxHandler handler, void* user) {
    // A null handler is passed on as such, to clear the stored one, and not wrapped in a lambda
    // that would call it.
    if (handler == nullptr) {
        WindowSystem::Process().SetMessageBoxHandler(nullptr);
        return;
    }
    WindowSystem::Process().SetMessageBoxHandler(
        [handler, user](QvwHandle owner, std::string_view text, std::string_view caption,
                        unsigned style) {
            // A string view need not end in a NUL, which the C handler relies on. The copies last
            // only for this call, so a handler that wants the texts later must copy them.
            const std::string t(text);
            const std::string c(caption);
            return handler(user, owner, t.c_str(), c.c_str(), style);
        });
}

} // extern "C"
