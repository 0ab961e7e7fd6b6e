/** @file window_layer.h The window layer as the guide panel uses it: the functions of window.h
 * and window_qt.h that it calls, and nothing else. The library runs on the process's window layer
 * through its C functions; tests run it on a window system of their own. */
#pragma once

#include "platform/window/window.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv97::guidepanel {

class WindowLayer {
public:
    WindowLayer() = default;
    WindowLayer(const WindowLayer&) = delete;
    WindowLayer& operator=(const WindowLayer&) = delete;
    virtual ~WindowLayer() = default;

    /// QvwCreateWindow.
    virtual QvwHandle Create(const QvwCreateParams& params, QvwWindowProc procedure,
                             void* user) = 0;
    /// QvwDestroyWindow.
    virtual bool Destroy(QvwHandle window) = 0;
    /// QvwIsWindow.
    virtual bool Exists(QvwHandle window) = 0;
    /// QvwGetWindowInfo.
    virtual std::optional<QvwWindowInfo> Info(QvwHandle window) = 0;
    /// QvwShowWindow.
    virtual bool Show(QvwHandle window, bool show) = 0;
    /// QvwSendMessage.
    virtual std::int32_t Send(QvwHandle window, std::uint16_t message, std::uint16_t wParam,
                              std::int32_t lParam) = 0;
    /// QvwPostMessage.
    virtual bool Post(QvwHandle window, std::uint16_t message, std::uint16_t wParam,
                      std::int32_t lParam) = 0;
    /// QvwMessageBox; the texts in Windows-1252.
    virtual int Box(QvwHandle owner, const std::string& text, const std::string& caption,
                    unsigned style) = 0;
    /// QvwSetNativeView and QvwGetNativeView.
    virtual bool BindView(QvwHandle window, int kind, void* view) = 0;
    virtual void* BoundView(QvwHandle window, int kind) = 0;
    /// QvwEnsureQtEventLoop: whether a loop delivers posted messages once it returns.
    virtual bool EnsureQtEventLoop() = 0;
    /// QvwSetLastError.
    virtual void SetLastError(std::uint32_t error) = 0;
};

} // namespace qv97::guidepanel
