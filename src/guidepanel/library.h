/** @file library.h The guide panel library's state and its operations as the exports run them:
 * the host's block, the host window link word and the one panel, with what each operation does
 * with a call out of order. */
#pragma once

#include "guidepanel/form1.h"
#include "guidepanel/stepl97.h"
#include "guidepanel/titles.h"
#include "guidepanel/window_layer.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/settings.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace qv97::guidepanel {

/// What the library keeps between calls; all empty when it is loaded.
struct LibraryState {
    /// Keeps a panel the host destroys from inside one of its messages until its code returns.
    PanelGate gate;
    TGuideBlock* GuideBlock = nullptr;         ///< the host's block
    STEPL97_WindowWord* HostWndLink = nullptr; ///< the host's window link word, while it is read
    std::unique_ptr<TForm1> Form1;             ///< the panel
    bool creating = false;                     ///< a panel is being made (its titles box may be up)
};

/// Makes the drawing of a new panel; nothing when the panel cannot be drawn, with the reason in
/// `notDrawn` (the panel then runs without a display).
using ViewFactory = std::function<std::unique_ptr<ControlView>(TForm1&, std::string& notDrawn)>;

/// The library with the platform it runs on. The exports act on the process's one library; tests
/// build their own.
struct Library {
    /// With the OEM code page of the titles file that QV97_OEM_CODEPAGE names, read once.
    explicit Library(WindowLayer& windowLayer, ViewFactory viewFactory = {},
                     platform::OemCodePageChoice oemCodePage =
                         platform::ChooseOemCodePage(platform::Settings::FromEnvironment()))
        : windows(windowLayer), oem(std::move(oemCodePage)), makeView(std::move(viewFactory)) {}

    LibraryState state;
    WindowLayer& windows;
    platform::FileServices files;
    /// The code page the titles are read in; none when the setting names none this system can
    /// convert, and then INITSLTDLL and CREATESLTWNDLINK are refused (STEPL97_ERROR_OEM_CODEPAGE)
    /// rather than show titles read in another code page.
    platform::OemCodePageChoice oem;
    /// The question titles file; the host's current directory holds it under its plain name.
    std::string titlesFile{kTitlesFileName};
    ViewFactory makeView;
    /// The host has been told, on standard error, that a panel could not be drawn: once is
    /// enough for a process.
    bool notDrawnReported = false;
    /// The same for a QV97_OEM_CODEPAGE the library cannot use.
    bool codePageReported = false;
    /// The thread the library belongs to: the one of its first call.
    std::atomic<std::thread::id> thread{};
};

// Each operation sets the window layer's last error to its result before it returns:
// STEPL97_ERROR_NONE, a STEPL97_ERROR_* reason it refused, or (CREATESLTWNDLINK) a STEPL97_TITLES_*
// fault of the question list it made the panel with.
std::uint32_t CreateSltWndLink(Library& library, STEPL97_WindowWord* hostWndLink);
std::uint32_t DestroySltWndLink(Library& library);
std::uint32_t InitSltDll(Library& library, TGuideBlock* block);
std::uint32_t DoneSltDll(Library& library);
/// GOTOENTREVUE, GOTOCONTROL, GOTOSAVE, GOTOPRINT: pages 0 to 3.
std::uint32_t GotoPage(Library& library, int pageNumber);
std::uint32_t GotoEntrevueFromPdMenu(Library& library);

} // namespace qv97::guidepanel
