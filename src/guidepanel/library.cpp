/** @file library.cpp What the exports do: keep the block, create the panel as a child of the
 * host's window and hand its handle back, destroy it, and make it jump to a page. */
#include "guidepanel/library.h"

#include <cstdio>

namespace qv97::guidepanel {

namespace {

/// A host whose panel stays invisible hears why, once: the panel goes on sending its messages,
/// so nothing else would tell it.
void ReportNotDrawn(Library& library, const std::string& reason) {
    if (library.notDrawnReported || reason.empty()) {
        return;
    }
    library.notDrawnReported = true;
    const std::string line = "STEPL97: the guide panel is not drawn: " + reason +
                             ". It runs and sends its messages all the same.\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace

void CreateSltWndLink(Library& library, std::uint16_t* hostWndLink) {
    LibraryState& state = library.state;
    const PanelGate::Scope scope(&state.gate);
    state.HostWndLink = hostWndLink;
    state.gate.Release(std::move(state.Form1)); // one panel at a time
    state.Form1 = std::make_unique<TForm1>(state, library.windows, library.files, library.codepage,
                                           library.titlesFile);
    // The window is made with the parent and style that TForm1::CreateParams reads from the
    // link word; the word then names the panel's own window.
    const QvwHandle panel = state.Form1->Handle();
    if (hostWndLink != nullptr) {
        *hostWndLink = panel;
    }
    if (library.makeView) {
        std::string notDrawn;
        std::unique_ptr<ControlView> view = library.makeView(*state.Form1, notDrawn);
        if (view) {
            state.Form1->AttachView(std::move(view));
        } else {
            ReportNotDrawn(library, notDrawn);
        }
    }
    state.Form1->Show();
}

void DestroySltWndLink(Library& library) {
    library.state.gate.Release(std::move(library.state.Form1));
}

bool InitSltDll(Library& library, TGuideBlock* block) {
    library.state.GuideBlock = block;
    return true;
}

void DoneSltDll(Library& library) {
    library.state.GuideBlock = nullptr;
}

void GotoPage(Library& library, int pageNumber) {
    const PanelGate::Scope scope(&library.state.gate);
    if (library.state.Form1) {
        library.state.Form1->GotoPage(pageNumber);
    }
}

void GotoEntrevueFromPdMenu(Library& library) {
    const PanelGate::Scope scope(&library.state.gate);
    if (library.state.Form1) {
        library.state.Form1->GotoEntrevueFromPdMenu();
    }
}

} // namespace qv97::guidepanel
