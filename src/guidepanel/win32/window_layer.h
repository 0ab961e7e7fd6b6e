/** @file window_layer.h The system's own windows as the guide panel's logic uses them on Windows:
 * the panel's window a real child window of the host's HWND, its messages and commands sent with
 * SendMessageW and posted with PostMessageW to the host's window procedure, its boxes
 * MessageBoxW. STEPL97.dll runs its library on one; a test may make its own. */
#pragma once

#include "guidepanel/window_layer.h"

#include <memory>

namespace qv97::guidepanel::win32 {

/// A window layer on the system's windows. The windows it makes belong to the module its code is
/// linked into (STEPL97.dll, or a test program); it must outlive them.
std::unique_ptr<WindowLayer> MakeWindowLayer();

} // namespace qv97::guidepanel::win32
