/** @file process_win32.cpp The library of this process in STEPL97.dll, on the system's own
 * windows (guidepanel/win32/window_layer.h) and drawn with the system's controls. */
#include "guidepanel/exports/process_library.h"
#include "guidepanel/win32/panel_view.h"
#include "guidepanel/win32/window_layer.h"

namespace qv97::guidepanel {

/// The library of this process, on the system's windows; never destroyed, as on Linux.
Library& ProcessLibrary() {
    static WindowLayer* const layer = win32::MakeWindowLayer().release();
    static Library* const library = new Library(*layer, win32::Win32ViewFactory());
    return *library;
}

} // namespace qv97::guidepanel
