/** @file win32_window_world.cpp The system's own windows as a world for the panel's tests: the
 * library on the window layer of STEPL97.dll, the panel drawn with the system's controls, the host
 * a real top-level window of a class of its own whose procedure receives what the panel sends and
 * posts, the posted messages delivered by a real message loop, and the message boxes kept by the
 * test (a box of the system would wait for a person). */
// The test's window system before the system's header, whose macros would rename its functions.
// clang-format off
#include "window_world.h"

#include "guidepanel/win32/panel_view.h"
#include "guidepanel/win32/window_layer.h"
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>
// clang-format on

namespace qv97::guidepanel::testing {
namespace {

constexpr wchar_t kHostClass[] = L"qv97SequenceHost";

/// The system's window layer with the boxes kept by the test in place of MessageBoxW, and the last
/// error the library left seen by the test (and set for the thread all the same).
class KeptBoxesLayer final : public WindowLayer {
public:
    explicit KeptBoxesLayer(WindowLayer& system) : system_(system) {}

    QvwHandle Create(const QvwCreateParams& params, QvwWindowProc procedure, void* user) override {
        return system_.Create(params, procedure, user);
    }
    bool Destroy(QvwHandle window) override { return system_.Destroy(window); }
    bool Exists(QvwHandle window) override { return system_.Exists(window); }
    std::optional<QvwWindowInfo> Info(QvwHandle window) override { return system_.Info(window); }
    bool Show(QvwHandle window, bool show) override { return system_.Show(window, show); }
    std::int32_t Send(QvwHandle window, std::uint16_t message, std::uint16_t wParam,
                      std::int32_t lParam) override {
        return system_.Send(window, message, wParam, lParam);
    }
    bool Post(QvwHandle window, std::uint16_t message, std::uint16_t wParam,
              std::int32_t lParam) override {
        return system_.Post(window, message, wParam, lParam);
    }
    int Box(QvwHandle, const std::string& text, const std::string&, unsigned) override {
        boxes->push_back(text);
        return QVW_IDOK;
    }
    bool BindView(QvwHandle window, int kind, void* view) override {
        return system_.BindView(window, kind, view);
    }
    void* BoundView(QvwHandle window, int kind) override { return system_.BoundView(window, kind); }
    bool EnsureQtEventLoop() override { return system_.EnsureQtEventLoop(); }
    void SetLastError(std::uint32_t error) override {
        lastError = error;
        system_.SetLastError(error);
    }

    std::vector<std::string> unseen;
    std::vector<std::string>* boxes = &unseen;
    std::uint32_t lastError = 0;

private:
    WindowLayer& system_;
};

class Win32World;

/// One host window: its procedure and the world whose loop delivers its posted messages.
struct HostWindow {
    Win32World* world = nullptr;
    HostProcedure procedure;
    HWND window = nullptr;
};

class Win32World final : public WindowWorld {
public:
    Win32World() {
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        type.lpfnWndProc = &Win32World::HostWindowProcedure;
        type.hInstance = ::GetModuleHandleW(nullptr);
        type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        type.lpszClassName = kHostClass;
        ::RegisterClassExW(&type); // a second registration fails harmlessly
    }

    ~Win32World() override {
        for (const auto& host : hosts_) {
            ::DestroyWindow(host->window);
        }
        // Nothing posted in this world reaches the next one.
        MSG left{};
        while (::PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE) != 0) {
        }
    }
    Win32World(const Win32World&) = delete;
    Win32World& operator=(const Win32World&) = delete;

    [[nodiscard]] World Kind() const override { return World::Win32; }
    WindowLayer& Layer() override { return layer_; }

    QvwHandle MakeHostWindow(HostProcedure procedure) override {
        auto host = std::make_unique<HostWindow>();
        host->world = this;
        host->procedure = std::move(procedure);
        // Without a frame and shown without activation: under Wine such a window is not the
        // window manager's, and on a display without one each window that is would take two
        // seconds to go.
        host->window = ::CreateWindowExW(0, kHostClass, L"host", WS_POPUP, 0, 0, 800, 600, nullptr,
                                         nullptr, ::GetModuleHandleW(nullptr), host.get());
        ::ShowWindow(host->window, SW_SHOWNOACTIVATE);
        EXPECT_NE(host->window, nullptr) << "no host window: " << ::GetLastError();
        const auto handle = static_cast<QvwHandle>(reinterpret_cast<std::uintptr_t>(host->window));
        hosts_.push_back(std::move(host));
        return handle;
    }

    /// The host's message loop: each message taken from the queue and dispatched; the one being
    /// dispatched is the one its window procedure receives as posted.
    void DeliverPosted() override {
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
            dispatching_ = message;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
            dispatching_.reset();
        }
    }

    void RecordBoxes(std::vector<std::string>& boxes) override { layer_.boxes = &boxes; }
    ViewFactory Views() override { return win32::Win32ViewFactory(); }
    [[nodiscard]] std::uint32_t LastError() const override { return layer_.lastError; }

private:
    /// Whether this message is the one the loop is dispatching (it then came through the queue);
    /// what the window procedure sends meanwhile is sent.
    bool TakeDispatched(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (!dispatching_ || dispatching_->hwnd != window || dispatching_->message != message ||
            dispatching_->wParam != wParam || dispatching_->lParam != lParam) {
            return false;
        }
        dispatching_.reset();
        return true;
    }

    /// Hands the host's procedure the guide messages and the commands; the rest is the system's.
    static LRESULT CALLBACK HostWindowProcedure(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            ::SetWindowLongPtrW(window, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* host = reinterpret_cast<HostWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        const bool panels = (message >= WM_USER && message < 0x8000) || message == WM_COMMAND;
        if (host == nullptr || !panels) {
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
        QvwMessage m{};
        m.window = static_cast<QvwHandle>(reinterpret_cast<std::uintptr_t>(window));
        m.message = static_cast<std::uint16_t>(message);
        m.wParam = static_cast<std::uint16_t>(wParam);
        m.lParam = static_cast<std::int32_t>(lParam);
        m.posted = host->world->TakeDispatched(window, message, wParam, lParam) ? 1 : 0;
        // What the panel's layer cannot carry is a fault of the layer, not a value to cut.
        EXPECT_EQ(static_cast<WPARAM>(m.wParam), wParam) << "wParam beyond 16 bits";
        EXPECT_EQ(static_cast<LPARAM>(m.lParam), lParam) << "lParam beyond 32 bits";
        return host->procedure(m);
    }

    std::unique_ptr<WindowLayer> system_ = win32::MakeWindowLayer();
    KeptBoxesLayer layer_{*system_};
    std::vector<std::unique_ptr<HostWindow>> hosts_;
    std::optional<MSG> dispatching_;
};

} // namespace

std::unique_ptr<WindowWorld> MakeWin32World() {
    return std::make_unique<Win32World>();
}

} // namespace qv97::guidepanel::testing
