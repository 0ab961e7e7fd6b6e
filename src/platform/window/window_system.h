/** @file window_system.h The window system behind the C window layer: windows with 16-bit
 * handles and procedures, sent messages, the queue of posted messages and the event loop. One
 * object serves the whole process through the C functions; tests build their own. */
#pragma once

#include "platform/ui.h"
#include "platform/window/window.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qv97::platform {

class WindowSystem {
public:
    using Procedure = std::function<std::int32_t(const QvwMessage&)>;
    using MessageBoxHandler =
        std::function<int(QvwHandle, std::string_view text, std::string_view caption, unsigned)>;

    WindowSystem() = default;
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    /// The process's window system, the one the C functions act on.
    static WindowSystem& Process();

    QvwHandle CreateWindow(const QvwCreateParams& params, Procedure procedure);
    bool DestroyWindow(QvwHandle window);
    [[nodiscard]] bool IsWindow(QvwHandle window) const;
    [[nodiscard]] std::optional<QvwWindowInfo> WindowInfo(QvwHandle window) const;
    bool ShowWindow(QvwHandle window, bool show);

    std::int32_t SendMessage(QvwHandle window, std::uint16_t message, std::uint16_t wParam,
                             std::int32_t lParam);
    bool PostMessage(QvwHandle window, std::uint16_t message, std::uint16_t wParam,
                     std::int32_t lParam);
    void PostQuitMessage(int exitCode);
    /// Delivers what is queued (up to a quit request, which stays queued for the loop).
    int DispatchPostedMessages();
    int RunEventLoop();
    [[nodiscard]] std::size_t QueuedMessages() const { return queue_.size(); }

    void SetEventLoop(const QvwEventLoop* loop);
    /// Whether a toolkit's loop delivers the posted messages.
    [[nodiscard]] bool HasEventLoop() const { return loop_.has_value(); }

    bool SetNativeView(QvwHandle window, int kind, void* view);
    [[nodiscard]] void* NativeView(QvwHandle window, int kind) const;

    int MessageBox(QvwHandle owner, std::string_view text, std::string_view caption,
                   unsigned style);
    void SetMessageBoxHandler(MessageBoxHandler handler) { messageBox_ = std::move(handler); }

private:
    struct Window {
        QvwHandle parent = 0;
        std::uint32_t style = 0;
        std::int16_t x = 0, y = 0, width = 0, height = 0;
        bool visible = false;
        std::string caption;
        Procedure procedure;
        std::map<int, void*> views;
    };

    QvwHandle NewHandle();
    std::int32_t Deliver(const QvwMessage& message);

    std::map<QvwHandle, Window> windows_;
    std::deque<QvwMessage> queue_;
    WindowHandle lastHandle_ = 0x0FFF; ///< the 16-bit counter of the old platform, on every system
    std::optional<QvwEventLoop> loop_;
    MessageBoxHandler messageBox_;
};

} // namespace qv97::platform
