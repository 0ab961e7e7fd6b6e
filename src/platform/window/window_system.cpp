/** @file window_system.cpp Windows, sent and posted messages, the event loop and the message
 * boxes of one window system. */
#include "platform/window/window_system.h"

#include "platform/codepage.h"
#include "platform/ui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace qv97::platform {

// Tries candidates until one is not a key of windows_, so a live window's handle is never given
// out again. The search has no other end, which is why CreateWindow checks the size of the map
// first.
QvwHandle WindowSystem::NewHandle() {
    for (;;) {
        const QvwHandle handle = NextWindowHandle(lastHandle_);
        if (windows_.find(handle) == windows_.end()) {
            return handle;
        }
    }
}

QvwHandle WindowSystem::CreateWindow(const QvwCreateParams& params, Procedure procedure) {
    const bool child = (params.style & QVW_WS_CHILD) != 0;
    if (child && !IsWindow(params.parent)) {
        return 0;
    }
    // Handles have 16 bits and 0 means no window, which leaves 65535 values. With all of them in
    // use, NewHandle would never find a free one.
    if (windows_.size() >= 0xFFFF) {
        return 0;
    }
    Window window;
    // Only a child must have a live parent; another window that names an unknown one is still
    // created, with parent 0.
    window.parent = IsWindow(params.parent) ? params.parent : 0;
    window.style = params.style;
    // The default place of a child window is the origin of its parent's client area; a
    // top-level window has no parent to place it by and also starts at the origin.
    window.x = params.x == QVW_CW_USEDEFAULT ? 0 : params.x;
    window.y = params.y == QVW_CW_USEDEFAULT ? 0 : params.y;
    window.width = params.width == QVW_CW_USEDEFAULT ? 0 : params.width;
    window.height = params.height == QVW_CW_USEDEFAULT ? 0 : params.height;
    window.visible = (params.style & QVW_WS_VISIBLE) != 0;
    window.caption = params.caption != nullptr ? params.caption : "";
    window.procedure = std::move(procedure);
    const QvwHandle handle = NewHandle();
    // The entry must be in the map before QVW_WM_CREATE goes out, because Deliver looks up the
    // procedure there. The procedure can then already use its own handle.
    windows_.emplace(handle, std::move(window));
    Deliver(QvwMessage{handle, QVW_WM_CREATE, 0, 0, 0});
    return handle;
}

bool WindowSystem::DestroyWindow(QvwHandle window) {
    if (!IsWindow(window)) {
        return false;
    }
    // The handles are gathered first because each recursive call erases entries from windows_,
    // which must not happen while the loop above walks the map.
    std::vector<QvwHandle> children;
    for (const auto& [handle, entry] : windows_) {
        if (entry.parent == window) {
            children.push_back(handle);
        }
    }
    for (const QvwHandle child : children) {
        DestroyWindow(child);
    }
    if (!IsWindow(window)) { // a child's procedure may have destroyed its parent already
        return true;
    }
    Deliver(QvwMessage{window, QVW_WM_DESTROY, 0, 0, 0});
    windows_.erase(window);
    // Messages still queued for the window go with it, so a later window given the same handle
    // cannot receive them. A queued quit request has window 0 and stays.
    std::erase_if(queue_, [window](const QvwMessage& m) { return m.window == window; });
    return true;
}

bool WindowSystem::IsWindow(QvwHandle window) const {
    return window != 0 && windows_.find(window) != windows_.end();
}

std::optional<QvwWindowInfo> WindowSystem::WindowInfo(QvwHandle window) const {
    const auto it = windows_.find(window);
    if (window == 0 || it == windows_.end()) {
        return std::nullopt;
    }
    const Window& w = it->second;
    return QvwWindowInfo{w.parent, w.style, w.x, w.y, w.width, w.height, w.visible ? 1 : 0};
}

bool WindowSystem::ShowWindow(QvwHandle window, bool show) {
    const auto it = windows_.find(window);
    if (window == 0 || it == windows_.end()) {
        return false;
    }
    // The flag and the style bit change together, since WindowInfo reports both.
    it->second.visible = show;
    if (show) {
        it->second.style |= QVW_WS_VISIBLE;
    } else {
        it->second.style &= ~QVW_WS_VISIBLE;
    }
    return true;
}

std::int32_t WindowSystem::Deliver(const QvwMessage& message) {
    const auto it = windows_.find(message.window);
    if (it == windows_.end() || !it->second.procedure) {
        return 0;
    }
    // A copy: the procedure may create or destroy windows, its own included, while it runs.
    const Procedure procedure = it->second.procedure;
    return procedure(message);
}

std::int32_t WindowSystem::SendMessage(QvwHandle window, std::uint16_t message,
                                       std::uint16_t wParam, std::int32_t lParam) {
    if (!IsWindow(window)) {
        return 0;
    }
    return Deliver(QvwMessage{window, message, wParam, lParam, 0});
}

bool WindowSystem::PostMessage(QvwHandle window, std::uint16_t message, std::uint16_t wParam,
                               std::int32_t lParam) {
    if (!IsWindow(window)) {
        return false;
    }
    queue_.push_back(QvwMessage{window, message, wParam, lParam, 1});
    // The message is queued before the wake call, so a loop that reacts at once finds it. Without
    // a wake function it waits for DispatchPostedMessages.
    if (loop_ && loop_->wake != nullptr) {
        loop_->wake(loop_->user);
    }
    return true;
}

void WindowSystem::PostQuitMessage(int exitCode) {
    if (loop_ && loop_->quit != nullptr) {
        loop_->quit(loop_->user, exitCode);
        return;
    }
    // The code travels in 16 bits and RunEventLoop reads it back as signed: -1 is queued as 0xFFFF
    // and returned as -1. Codes outside -32768..32767 do not survive this path.
    queue_.push_back(QvwMessage{0, QVW_WM_QUIT, static_cast<std::uint16_t>(exitCode), 0, 1});
}

int WindowSystem::DispatchPostedMessages() {
    int delivered = 0;
    while (!queue_.empty() && queue_.front().message != QVW_WM_QUIT) {
        // Copied and removed before delivery, because the procedure may post, dispatch or destroy
        // windows and so change the queue. What it posts is delivered in this same call, unless a
        // quit request stands before it.
        const QvwMessage message = queue_.front();
        queue_.pop_front();
        Deliver(message);
        ++delivered;
    }
    return delivered;
}

int WindowSystem::RunEventLoop() {
    if (loop_ && loop_->run != nullptr) {
        return loop_->run(loop_->user);
    }
    DispatchPostedMessages();
    // DispatchPostedMessages stops only at an empty queue or at a quit request, so whatever is at
    // the front below is that request.
    if (queue_.empty()) {
        return 0; // nothing else can happen without a toolkit loop
    }
    const QvwMessage quit = queue_.front(); // the quit request
    queue_.pop_front();
    return static_cast<std::int16_t>(quit.wParam);
}

void WindowSystem::SetEventLoop(const QvwEventLoop* loop) {
    if (loop == nullptr) {
        loop_.reset();
    } else {
        // The structure is copied, so the caller's may be a local variable, as in
        // DeliverPostedMessagesFromQt; what its user pointer refers to must live on.
        loop_ = *loop;
    }
}

bool WindowSystem::SetNativeView(QvwHandle window, int kind, void* view) {
    const auto it = windows_.find(window);
    if (window == 0 || it == windows_.end()) {
        return false;
    }
    if (view == nullptr) {
        it->second.views.erase(kind);
    } else {
        it->second.views[kind] = view;
    }
    return true;
}

void* WindowSystem::NativeView(QvwHandle window, int kind) const {
    const auto it = windows_.find(window);
    if (window == 0 || it == windows_.end()) {
        return nullptr;
    }
    const auto view = it->second.views.find(kind);
    return view == it->second.views.end() ? nullptr : view->second;
}

int WindowSystem::MessageBox(QvwHandle owner, std::string_view text, std::string_view caption,
                             unsigned style) {
    // QtMessageBox clears this handler and calls MessageBox again when there is no QApplication,
    // which leads to the lines below. Nobody can answer there, so the result is QVW_IDOK.
    if (messageBox_) {
        return messageBox_(owner, text, caption, style);
    }
    const std::string line = DisplayText(caption) + ": " + DisplayText(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return QVW_IDOK;
}

} // namespace qv97::platform
