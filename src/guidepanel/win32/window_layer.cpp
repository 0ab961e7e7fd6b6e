/** @file window_layer.cpp The system's windows as the panel's logic uses them: the panel's
 * window is a real child window of the host's HWND, and its messages and commands reach the host's
 * window procedure by SendMessageW and PostMessageW, in the order and with the answers the panel's
 * logic gives them on every system. Window handles cross the panel's logic as their 32
 * significant bits (the system keeps every HWND within them). */
#include "guidepanel/win32/window_layer.h"

#include "guidepanel/win32/panel_view.h"
#include "platform/win32/wide.h"

#include <map>
#include <windows.h>
// The window layer's own names, not the system's macros for its functions.
#undef CreateWindow
#undef MessageBox

namespace qv97::guidepanel::win32 {
namespace {

QvwHandle FromHwnd(HWND window) {
    return static_cast<QvwHandle>(reinterpret_cast<std::uintptr_t>(window));
}

constexpr wchar_t kPanelClass[] = L"STEPL97Panel";

// The window layer's style bits are the system's own, so a window's style reads as the layer's.
static_assert(QVW_WS_POPUP == WS_POPUP && QVW_WS_CHILD == WS_CHILD &&
              QVW_WS_VISIBLE == WS_VISIBLE && QVW_WS_DISABLED == WS_DISABLED &&
              QVW_WS_CAPTION == WS_CAPTION && QVW_WS_BORDER == WS_BORDER &&
              QVW_WS_THICKFRAME == WS_THICKFRAME);
constexpr DWORD kStylesOfTheLayer = QVW_WS_POPUP | QVW_WS_CHILD | QVW_WS_VISIBLE | QVW_WS_DISABLED |
                                    QVW_WS_CAPTION | QVW_WS_BORDER | QVW_WS_THICKFRAME;

/// The procedure and its context of each window the panel made.
struct PanelWindow {
    QvwWindowProc procedure = nullptr;
    void* user = nullptr;
};

/// The system's windows as the panel's logic uses them.
class Win32WindowLayer final : public WindowLayer {
public:
    QvwHandle Create(const QvwCreateParams& params, QvwWindowProc procedure, void* user) override {
        const HINSTANCE instance = Module();
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        type.lpfnWndProc = &Win32WindowLayer::WindowProc;
        type.hInstance = instance;
        type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        type.lpszClassName = kPanelClass;
        ::RegisterClassExW(&type); // a second registration fails harmlessly
        DWORD style = 0;
        if ((params.style & QVW_WS_CHILD) != 0) {
            style |= WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        }
        if ((params.style & QVW_WS_VISIBLE) != 0) {
            style |= WS_VISIBLE;
        }
        const int x = params.x == QVW_CW_USEDEFAULT ? 0 : params.x;
        const int y = params.y == QVW_CW_USEDEFAULT ? 0 : params.y;
        creating_ = {procedure, user};
        HWND window = ::CreateWindowExW(
            WS_EX_CONTROLPARENT, kPanelClass,
            platform::win32::WideFrom1252(params.caption != nullptr ? params.caption : "").c_str(),
            style, x, y, params.width, params.height, ToHwnd(params.parent), nullptr, instance,
            this);
        creating_ = {};
        return window == nullptr ? 0 : FromHwnd(window);
    }
    bool Destroy(QvwHandle window) override { return ::DestroyWindow(ToHwnd(window)) != 0; }
    bool Exists(QvwHandle window) override {
        return window != 0 && ::IsWindow(ToHwnd(window)) != 0;
    }
    std::optional<QvwWindowInfo> Info(QvwHandle window) override {
        const HWND hwnd = ToHwnd(window);
        RECT box{};
        if (!Exists(window) || ::GetWindowRect(hwnd, &box) == 0) {
            return std::nullopt;
        }
        QvwWindowInfo info{};
        const HWND parent = ::GetParent(hwnd);
        if (parent != nullptr) {
            ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&box), 2);
        }
        info.parent = FromHwnd(parent);
        const auto style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
        info.style = style & kStylesOfTheLayer;
        info.x = static_cast<std::int16_t>(box.left);
        info.y = static_cast<std::int16_t>(box.top);
        info.width = static_cast<std::int16_t>(box.right - box.left);
        info.height = static_cast<std::int16_t>(box.bottom - box.top);
        info.visible = ::IsWindowVisible(hwnd) != 0 ? 1 : 0;
        return info;
    }
    bool Show(QvwHandle window, bool show) override {
        if (!Exists(window)) {
            return false;
        }
        ::ShowWindow(ToHwnd(window), show ? SW_SHOW : SW_HIDE);
        return true;
    }
    std::int32_t Send(QvwHandle window, std::uint16_t message, std::uint16_t wParam,
                      std::int32_t lParam) override {
        if (!Exists(window)) {
            return 0;
        }
        return static_cast<std::int32_t>(
            ::SendMessageW(ToHwnd(window), message, wParam, static_cast<LPARAM>(lParam)));
    }
    bool Post(QvwHandle window, std::uint16_t message, std::uint16_t wParam,
              std::int32_t lParam) override {
        return Exists(window) &&
               ::PostMessageW(ToHwnd(window), message, wParam, static_cast<LPARAM>(lParam)) != 0;
    }
    int Box(QvwHandle owner, const std::string& text, const std::string& caption,
            unsigned style) override {
        return ::MessageBoxW(Exists(owner) ? ToHwnd(owner) : nullptr,
                             platform::win32::WideFrom1252(text).c_str(),
                             platform::win32::WideFrom1252(caption).c_str(), style);
    }
    bool BindView(QvwHandle window, int kind, void* view) override {
        if (!Exists(window)) {
            return false;
        }
        views_[{window, kind}] = view;
        return true;
    }
    void* BoundView(QvwHandle window, int kind) override {
        const auto it = views_.find({window, kind});
        return it == views_.end() ? nullptr : it->second;
    }
    bool EnsureQtEventLoop() override {
        return true; // the host's message loop delivers what is posted
    }
    void SetLastError(std::uint32_t error) override { ::SetLastError(error); }

private:
    static HINSTANCE Module() {
        HMODULE module = nullptr;
        ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                 GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             reinterpret_cast<LPCWSTR>(&Win32WindowLayer::WindowProc), &module);
        return module;
    }

    /// Hands each message of a panel window to the procedure it was made with, as the panel's
    /// logic receives it on every system.
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* layer = static_cast<Win32WindowLayer*>(
                reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(layer));
            layer->windows_[FromHwnd(window)] = layer->creating_;
        }
        auto* layer =
            reinterpret_cast<Win32WindowLayer*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (layer == nullptr) {
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
        const auto it = layer->windows_.find(FromHwnd(window));
        if (it == layer->windows_.end()) {
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
        const PanelWindow panel = it->second;
        if (message == WM_NCDESTROY) {
            layer->windows_.erase(it);
            std::erase_if(layer->views_,
                          [&](const auto& entry) { return entry.first.first == FromHwnd(window); });
        }
        // The drawing takes the messages of its controls and paints the window.
        if (const auto view = layer->views_.find({FromHwnd(window), kWin32View});
            view != layer->views_.end() && view->second != nullptr) {
            LRESULT answer = 0;
            if (static_cast<Win32MessageSink*>(view->second)
                    ->Handle(window, message, wParam, lParam, answer)) {
                return answer; // the panel may be gone: nothing of it is touched
            }
        }
        // The panel's logic hears of its window's creation and destruction; the rest is the
        // system's.
        if (panel.procedure == nullptr || (message != WM_CREATE && message != WM_DESTROY)) {
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
        QvwMessage m{};
        m.window = FromHwnd(window);
        m.message = static_cast<std::uint16_t>(message);
        m.wParam = static_cast<std::uint16_t>(wParam);
        m.lParam = static_cast<std::int32_t>(lParam);
        panel.procedure(panel.user, &m);
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    std::map<QvwHandle, PanelWindow> windows_;
    std::map<std::pair<QvwHandle, int>, void*> views_;
    PanelWindow creating_;
};

} // namespace

std::unique_ptr<WindowLayer> MakeWindowLayer() {
    return std::make_unique<Win32WindowLayer>();
}

} // namespace qv97::guidepanel::win32
