/** @file library.cpp What the exports do: keep the block, create the panel as a child of the
 * host's window and hand its handle back, destroy it, and make it jump to a page; and what they
 * refuse. */
#include "guidepanel/library.h"

#include <cstdio>
#include <cstdlib>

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

/// Whether the titles can be read in the code page the office set; else the host hears why
/// once, on standard error, besides the refusal each call leaves as its last error.
bool CodePageUsable(Library& library) {
    if (library.oem.codepage) {
        return true;
    }
    if (!library.codePageReported) {
        library.codePageReported = true;
        const std::string line = "STEPL97: " + library.oem.problem + "; no guide panel is made.\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    return false;
}

/// One call of an export: on the library's thread, counted as panel code running while it runs,
/// and ending with its result as the last error.
class ExportCall {
public:
    ExportCall(Library& library, const char* name)
        : library_(library), onItsThread_(OnTheLibrarysThread(library, name)),
          scope_(onItsThread_ ? &library.state.gate : nullptr) {}
    ExportCall(const ExportCall&) = delete;
    ExportCall& operator=(const ExportCall&) = delete;
    ~ExportCall() = default;

    /// False for a call from another thread, which does nothing.
    [[nodiscard]] bool Allowed() const { return onItsThread_; }

    std::uint32_t Result(std::uint32_t error) {
        library_.windows.SetLastError(error);
        return error;
    }

private:
    static bool OnTheLibrarysThread(Library& library, const char* name) {
        const std::thread::id self = std::this_thread::get_id();
        std::thread::id owner{};
        if (library.thread.compare_exchange_strong(owner, self) || owner == self) {
            return true;
        }
#ifndef NDEBUG
        std::fprintf(stderr,
                     "STEPL97: %s called from another thread than the one the library belongs "
                     "to (the thread of its first call); the library runs on one thread only\n",
                     name);
        std::abort();
#else
        (void)name;
        return false;
#endif
    }

    Library& library_;
    bool onItsThread_;
    PanelGate::Scope scope_;
};

std::uint32_t TitlesResult(const TForm1& form) {
    switch (form.TitlesRead().fault) {
    case TitlesFault::None:
        return form.TitlesRead().status != 0 ? STEPL97_TITLES_NOT_READ : STEPL97_ERROR_NONE;
    case TitlesFault::Empty:
        return STEPL97_TITLES_EMPTY;
    case TitlesFault::Cut:
        return STEPL97_TITLES_CUT;
    case TitlesFault::Damaged:
        return STEPL97_TITLES_DAMAGED;
    }
    return STEPL97_ERROR_NONE;
}

} // namespace

std::uint32_t CreateSltWndLink(Library& library, STEPL97_WindowWord* hostWndLink) {
    ExportCall call(library, "CREATESLTWNDLINK");
    if (!call.Allowed()) {
        return call.Result(STEPL97_ERROR_WRONG_THREAD);
    }
    if (hostWndLink == nullptr) {
        return call.Result(STEPL97_ERROR_NO_LINK);
    }
    LibraryState& state = library.state;
    // Refused: the link word then names no window, which the host can test.
    std::uint32_t refused = STEPL97_ERROR_NONE;
    if (!CodePageUsable(library)) {
        refused = STEPL97_ERROR_OEM_CODEPAGE;
    } else if (state.Form1 || state.creating) {
        refused = STEPL97_ERROR_PANEL_EXISTS; // the panel the host has stays as it is
    } else if (state.GuideBlock == nullptr) {
        refused = STEPL97_ERROR_NO_BLOCK; // a panel without a block could never send anything
    } else if (!library.windows.Exists(*hostWndLink)) {
        refused = STEPL97_ERROR_NO_PARENT;
    }
    if (refused != STEPL97_ERROR_NONE) {
        *hostWndLink = 0;
        return call.Result(refused);
    }

    state.HostWndLink = hostWndLink;
    state.creating = true;
    auto form = std::make_unique<TForm1>(state, library.windows, library.files,
                                         *library.oem.codepage, library.titlesFile);
    // The window is made with the parent and style that TForm1::CreateParams reads from the
    // link word; the word then names the panel's own window.
    const QvwHandle panel = form->Handle();
    state.HostWndLink = nullptr; // the host's word is read only while the window is made
    state.creating = false;
    if (panel == 0) {
        *hostWndLink = 0;
        state.gate.Release(std::move(form));
        return call.Result(STEPL97_ERROR_NO_WINDOW);
    }
    *hostWndLink = panel;
    TForm1& made = *form;
    state.Form1 = std::move(form);
    if (library.makeView) {
        std::string notDrawn;
        std::unique_ptr<ControlView> view = library.makeView(made, notDrawn);
        if (view) {
            made.AttachView(std::move(view));
        } else {
            ReportNotDrawn(library, notDrawn);
        }
    }
    made.Show();
    return call.Result(TitlesResult(made));
}

std::uint32_t DestroySltWndLink(Library& library) {
    ExportCall call(library, "DESTROYSLTWNDLINK");
    if (!call.Allowed()) {
        return call.Result(STEPL97_ERROR_WRONG_THREAD);
    }
    if (!library.state.Form1) {
        return call.Result(STEPL97_ERROR_NO_PANEL);
    }
    library.state.gate.Release(std::move(library.state.Form1));
    return call.Result(STEPL97_ERROR_NONE);
}

std::uint32_t InitSltDll(Library& library, TGuideBlock* block) {
    ExportCall call(library, "INITSLTDLL");
    if (!call.Allowed()) {
        return call.Result(STEPL97_ERROR_WRONG_THREAD);
    }
    if (block == nullptr) {
        return call.Result(STEPL97_ERROR_NO_BLOCK);
    }
    if (!CodePageUsable(library)) {
        return call.Result(STEPL97_ERROR_OEM_CODEPAGE);
    }
    library.state.GuideBlock = block;
    return call.Result(STEPL97_ERROR_NONE);
}

std::uint32_t DoneSltDll(Library& library) {
    ExportCall call(library, "DONESLTDLL");
    if (!call.Allowed()) {
        return call.Result(STEPL97_ERROR_WRONG_THREAD);
    }
    library.state.GuideBlock = nullptr;
    return call.Result(STEPL97_ERROR_NONE);
}

std::uint32_t GotoPage(Library& library, int pageNumber) {
    static const char* const kNames[] = {"GOTOENTREVUE", "GOTOCONTROL", "GOTOSAVE", "GOTOPRINT"};
    ExportCall call(library, pageNumber >= 0 && pageNumber < 4 ? kNames[pageNumber] : "GOTO");
    if (!call.Allowed()) {
        return call.Result(STEPL97_ERROR_WRONG_THREAD);
    }
    if (!library.state.Form1) {
        return call.Result(STEPL97_ERROR_NO_PANEL);
    }
    library.state.Form1->GotoPage(pageNumber);
    return call.Result(STEPL97_ERROR_NONE);
}

std::uint32_t GotoEntrevueFromPdMenu(Library& library) {
    ExportCall call(library, "GOTOENTREVUEFROMPDMENU");
    if (!call.Allowed()) {
        return call.Result(STEPL97_ERROR_WRONG_THREAD);
    }
    if (!library.state.Form1) {
        return call.Result(STEPL97_ERROR_NO_PANEL);
    }
    library.state.Form1->GotoEntrevueFromPdMenu();
    return call.Result(STEPL97_ERROR_NONE);
}

} // namespace qv97::guidepanel
