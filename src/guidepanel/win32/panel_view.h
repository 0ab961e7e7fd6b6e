/** @file panel_view.h The guide panel drawn with the system's own controls on Windows: a tab
 * control for the notebook and for each tab set, push buttons, radio buttons in group boxes,
 * static texts and pictures, a drop-down list, and the panels painted by the panel's window. */
#pragma once

#include "guidepanel/library.h"

#include <memory>
#include <windows.h>

namespace qv97::guidepanel::win32 {

/// The kind of view the Win32 drawing binds to the panel's window (WindowLayer::BindView): the
/// panel window's procedure hands the drawing the messages of its window and of its controls.
inline constexpr int kWin32View = 0x5701;

/// What the panel's window passes to the drawing bound to it.
class Win32MessageSink {
public:
    Win32MessageSink() = default;
    Win32MessageSink(const Win32MessageSink&) = delete;
    Win32MessageSink& operator=(const Win32MessageSink&) = delete;
    virtual ~Win32MessageSink() = default;
    /// A message of the panel's window; true when handled, with its answer. The drawing may be
    /// gone when it returns (the host may destroy the panel from inside a click).
    virtual bool Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                        LRESULT& answer) = 0;
};

/// A window handle as the panel's logic holds it (its 32 significant bits), widened
/// sign-extended as the system does.
inline HWND ToHwnd(QvwHandle handle) {
    return reinterpret_cast<HWND>( // NOLINT(performance-no-int-to-ptr): a handle's value
        static_cast<std::intptr_t>(static_cast<std::int32_t>(handle)));
}

/// Draws a new panel inside its own window, a child of the host's.
ViewFactory Win32ViewFactory();

/// Draws the form's controls as child windows of its window (Form::Handle), and binds the drawing
/// to it (kind kWin32View); each control window has the control's name as its window property
/// "STEPL97.Control".
std::unique_ptr<ControlView> MakeWin32View(TForm1& form);

} // namespace qv97::guidepanel::win32
