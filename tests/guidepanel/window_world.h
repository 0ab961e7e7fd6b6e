/** @file window_world.h Where a guide panel test runs the panel: the window system of the test's
 * own that the Linux build's window layer is made of, or (Windows build) the system's own windows
 * with a real host window and its real message queue. A test written against a world runs the
 * same in each, and must see the same messages in the same order with the same answers. */
#pragma once

#include "guidepanel/library.h"
#include "guidepanel/window_layer.h"
#include "platform/window/window_system.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv97::guidepanel::testing {

/// The panel's window layer over a window system of the test's own.
class SystemWindowLayer final : public WindowLayer {
public:
    explicit SystemWindowLayer(platform::WindowSystem& windows) : windows_(windows) {}

    QvwHandle Create(const QvwCreateParams& params, QvwWindowProc procedure, void* user) override {
        return windows_.CreateWindow(
            params, [procedure, user](const QvwMessage& m) { return procedure(user, &m); });
    }
    bool Destroy(QvwHandle window) override { return windows_.DestroyWindow(window); }
    bool Exists(QvwHandle window) override { return windows_.IsWindow(window); }
    std::optional<QvwWindowInfo> Info(QvwHandle window) override {
        return windows_.WindowInfo(window);
    }
    bool Show(QvwHandle window, bool show) override { return windows_.ShowWindow(window, show); }
    std::int32_t Send(QvwHandle window, std::uint16_t message, std::uint16_t wParam,
                      std::int32_t lParam) override {
        return windows_.SendMessage(window, message, wParam, lParam);
    }
    bool Post(QvwHandle window, std::uint16_t message, std::uint16_t wParam,
              std::int32_t lParam) override {
        return windows_.PostMessage(window, message, wParam, lParam);
    }
    int Box(QvwHandle owner, const std::string& text, const std::string& caption,
            unsigned style) override {
        return windows_.MessageBox(owner, text, caption, style);
    }
    bool BindView(QvwHandle window, int kind, void* view) override {
        return windows_.SetNativeView(window, kind, view);
    }
    void* BoundView(QvwHandle window, int kind) override {
        return windows_.NativeView(window, kind);
    }
    bool EnsureQtEventLoop() override {
        return ensureLoop ? ensureLoop() : windows_.HasEventLoop();
    }
    void SetLastError(std::uint32_t error) override { lastError = error; }

    /// What EnsureQtEventLoop does (the Qt tests give it Qt's loop).
    std::function<bool()> ensureLoop;
    std::uint32_t lastError = 0;

private:
    platform::WindowSystem& windows_;
};

/// The window worlds a panel test can run in.
enum class World {
    Emulated, ///< the window system of the Linux build, in the test's own hands
    Win32,    ///< the system's windows, the host a real window, the panel drawn with its controls
};

/// The worlds of this build: the sequence tests run once in each.
inline constexpr World kWorlds[] = {
    World::Emulated,
#ifdef _WIN32
    World::Win32,
#endif
};

inline const char* NameOf(World world) {
    return world == World::Emulated ? "Emulated" : "Win32";
}
/// The world in a test's name ("Panel.NextToAPlainQuestion/Win32").
inline std::string WorldName(const ::testing::TestParamInfo<World>& info) {
    return NameOf(info.param);
}
/// The world in a failure's report.
inline void PrintTo(World world, std::ostream* out) {
    *out << NameOf(world);
}

/// What a host window's procedure does with one message (`posted` says whether it came through
/// the queue); returns the answer to a sent one.
using HostProcedure = std::function<std::int32_t(const QvwMessage&)>;

/// A world: its window layer for the library, host windows, its message loop and its boxes.
class WindowWorld {
public:
    WindowWorld() = default;
    WindowWorld(const WindowWorld&) = delete;
    WindowWorld& operator=(const WindowWorld&) = delete;
    virtual ~WindowWorld() = default;

    [[nodiscard]] virtual World Kind() const = 0;
    /// The layer the library is made on.
    virtual WindowLayer& Layer() = 0;
    /// A top-level host window of 800 x 600 on show, alive as long as the world; `procedure`
    /// receives the messages the panel sends and posts to it (never its creation and
    /// destruction).
    virtual QvwHandle MakeHostWindow(HostProcedure procedure) = 0;
    /// Delivers what was posted, as the host's message loop does once a handler has returned.
    virtual void DeliverPosted() = 0;
    /// Keeps the text of each message box in `boxes`, answered OK, in place of showing it.
    virtual void RecordBoxes(std::vector<std::string>& boxes) = 0;
    /// What draws a new panel in this world (nothing: the panel runs without a drawing).
    virtual ViewFactory Views() = 0;
    /// The last error the library's last operation left.
    [[nodiscard]] virtual std::uint32_t LastError() const = 0;
};

/// The window system of the Linux build, in the test's hands.
class EmulatedWorld final : public WindowWorld {
public:
    [[nodiscard]] World Kind() const override { return World::Emulated; }
    WindowLayer& Layer() override { return layer; }
    QvwHandle MakeHostWindow(HostProcedure procedure) override {
        QvwCreateParams params{};
        params.style = QVW_WS_OVERLAPPED | QVW_WS_VISIBLE;
        params.width = 800;
        params.height = 600;
        return windows.CreateWindow(
            params, [procedure = std::move(procedure)](const QvwMessage& m) -> std::int32_t {
                if (m.message == QVW_WM_CREATE || m.message == QVW_WM_DESTROY) {
                    return 0;
                }
                return procedure(m);
            });
    }
    void DeliverPosted() override { windows.DispatchPostedMessages(); }
    void RecordBoxes(std::vector<std::string>& boxes) override {
        windows.SetMessageBoxHandler(
            [&boxes](QvwHandle, std::string_view text, std::string_view, unsigned) {
                boxes.emplace_back(text);
                return QVW_IDOK;
            });
    }
    ViewFactory Views() override { return {}; }
    [[nodiscard]] std::uint32_t LastError() const override { return layer.lastError; }

    platform::WindowSystem windows;
    SystemWindowLayer layer{windows};
};

#ifdef _WIN32
/// The system's windows (win32_window_world.cpp).
std::unique_ptr<WindowWorld> MakeWin32World();
#endif

inline std::unique_ptr<WindowWorld> MakeWorld(World world) {
#ifdef _WIN32
    if (world == World::Win32) {
        return MakeWin32World();
    }
#endif
    (void)world;
    return std::make_unique<EmulatedWorld>();
}

} // namespace qv97::guidepanel::testing
