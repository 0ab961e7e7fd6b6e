/** @file process_qvw.cpp The library of this process on Linux: the process's window layer,
 * through the window layer's C functions alone. */
#include "guidepanel/exports/process_library.h"
#include "platform/window/window.h"

#ifdef QV97_STEPL97_QT
#include "guidepanel/qt/panel_view.h"
#include "platform/window/window_qt.h"
#endif

namespace {

using qv97::guidepanel::Library;

static_assert(STEPL97_VERSION_NUMBER == QVW_VERSION_NUMBER,
              "the panel and the window layer are released together");

/// The process's window layer, through its C functions: the only part of libqv97_window the
/// library uses.
class ProcessWindowLayer final : public qv97::guidepanel::WindowLayer {
public:
    QvwHandle Create(const QvwCreateParams& params, QvwWindowProc procedure, void* user) override {
        return QvwCreateWindow(&params, procedure, user);
    }
    bool Destroy(QvwHandle window) override { return QvwDestroyWindow(window) != 0; }
    bool Exists(QvwHandle window) override { return QvwIsWindow(window) != 0; }
    std::optional<QvwWindowInfo> Info(QvwHandle window) override {
        QvwWindowInfo info{};
        if (QvwGetWindowInfo(window, &info) == 0) {
            return std::nullopt;
        }
        return info;
    }
    bool Show(QvwHandle window, bool show) override {
        return QvwShowWindow(window, show ? 1 : 0) != 0;
    }
    std::int32_t Send(QvwHandle window, std::uint16_t message, std::uint16_t wParam,
                      std::int32_t lParam) override {
        return QvwSendMessage(window, message, wParam, lParam);
    }
    bool Post(QvwHandle window, std::uint16_t message, std::uint16_t wParam,
              std::int32_t lParam) override {
        return QvwPostMessage(window, message, wParam, lParam) != 0;
    }
    int Box(QvwHandle owner, const std::string& text, const std::string& caption,
            unsigned style) override {
        return QvwMessageBox(owner, text.c_str(), caption.c_str(), style);
    }
    bool BindView(QvwHandle window, int kind, void* view) override {
        return QvwSetNativeView(window, kind, view) != 0;
    }
    void* BoundView(QvwHandle window, int kind) override { return QvwGetNativeView(window, kind); }
    bool EnsureQtEventLoop() override {
#ifdef QV97_STEPL97_QT
        return QvwEnsureQtEventLoop() != 0;
#else
        return false;
#endif
    }
    void SetLastError(std::uint32_t error) override {
        QvwSetLastError(error);
    }
};

} // namespace

namespace qv97::guidepanel {

/// Never destroyed (nor unloaded: the library is linked to stay loaded): a panel still alive at
/// the process's end must not be torn down after the toolkit it is drawn with.
Library& ProcessLibrary() {
    static ProcessWindowLayer* const layer = new ProcessWindowLayer();
#ifdef QV97_STEPL97_QT
    static Library* const library = new Library(*layer, qv97::guidepanel::QtViewFactory());
#else
    static Library* const library =
        new Library(*layer, [](qv97::guidepanel::TForm1&, std::string& notDrawn) {
            notDrawn = "this STEPL97 was built without Qt";
            return std::unique_ptr<qv97::guidepanel::ControlView>();
        });
#endif
    return *library;
}

} // namespace qv97::guidepanel
