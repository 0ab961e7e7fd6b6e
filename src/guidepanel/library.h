/** @file library.h The guide panel library's state and its operations as the exports run them:
 * the host's block, the host window link word and the one panel. */
#pragma once

#include "guidepanel/form1.h"
#include "guidepanel/stepl97.h"
#include "guidepanel/titles.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/window/window_system.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qv97::guidepanel {

/// What the library keeps between calls; all empty when it is loaded.
struct LibraryState {
    /// Keeps a panel the host destroys from inside one of its messages until its code returns.
    PanelGate gate;
    TGuideBlock* GuideBlock = nullptr;    ///< the host's block
    std::uint16_t* HostWndLink = nullptr; ///< the host's window link word
    std::unique_ptr<TForm1> Form1;        ///< the panel
};

/// Makes the drawing of a new panel; nothing when the panel cannot be drawn, with the reason in
/// `notDrawn` (the panel then runs without a display).
using ViewFactory = std::function<std::unique_ptr<ControlView>(TForm1&, std::string& notDrawn)>;

/// The library with the platform it runs on. The exports act on the process's one library; tests
/// build their own.
struct Library {
    explicit Library(platform::WindowSystem& windowSystem, ViewFactory viewFactory = {})
        : windows(windowSystem), makeView(std::move(viewFactory)) {}

    LibraryState state;
    platform::WindowSystem& windows;
    platform::FileServices files;
    platform::CodePage codepage = platform::CodePage::FromEnvironment();
    /// The question titles file; the host's current directory holds it under its plain name.
    std::string titlesFile{kTitlesFileName};
    ViewFactory makeView;
    /// The host has been told, on standard error, that a panel could not be drawn: once is
    /// enough for a process.
    bool notDrawnReported = false;
};

void CreateSltWndLink(Library& library, std::uint16_t* hostWndLink);
void DestroySltWndLink(Library& library);
bool InitSltDll(Library& library, TGuideBlock* block);
void DoneSltDll(Library& library);
/// GOTOENTREVUE, GOTOCONTROL, GOTOSAVE, GOTOPRINT: pages 0 to 3.
void GotoPage(Library& library, int pageNumber);
void GotoEntrevueFromPdMenu(Library& library);

} // namespace qv97::guidepanel
