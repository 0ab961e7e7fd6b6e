/** @file stepl97.cpp The nine exports of the guide panel library, acting on the process's one
 * library state and window system. */
#include "guidepanel/stepl97.h"

#include "guidepanel/library.h"

#ifdef QV97_STEPL97_QT
#include "guidepanel/qt/panel_view.h"
#endif

namespace {

using qv97::guidepanel::Library;

/// The library of this process. The exports carry no context, so the library keeps its state
/// here, as the host expects of a loaded library. It is never destroyed: a panel still alive at
/// the process's end must not be torn down after the toolkit it is drawn with.
Library& Process() {
#ifdef QV97_STEPL97_QT
    static Library* const library =
        new Library(qv97::platform::WindowSystem::Process(), qv97::guidepanel::QtViewFactory());
#else
    static Library* const library =
        new Library(qv97::platform::WindowSystem::Process(),
                    [](qv97::guidepanel::TForm1&, std::string& notDrawn) {
                        notDrawn = "this STEPL97 was built without Qt";
                        return std::unique_ptr<qv97::guidepanel::ControlView>();
                    });
#endif
    return *library;
}

} // namespace

extern "C" {

void CREATESLTWNDLINK(uint16_t* hostWndLink) {
    qv97::guidepanel::CreateSltWndLink(Process(), hostWndLink);
}

void DESTROYSLTWNDLINK(void) {
    qv97::guidepanel::DestroySltWndLink(Process());
}

uint8_t INITSLTDLL(TGuideBlock* block) {
    return qv97::guidepanel::InitSltDll(Process(), block) ? 1 : 0;
}

void DONESLTDLL(void) {
    qv97::guidepanel::DoneSltDll(Process());
}

void GOTOENTREVUE(void) {
    qv97::guidepanel::GotoPage(Process(), qv97::guidepanel::page::kInterview);
}

void GOTOCONTROL(void) {
    qv97::guidepanel::GotoPage(Process(), qv97::guidepanel::page::kVerification);
}

void GOTOSAVE(void) {
    qv97::guidepanel::GotoPage(Process(), qv97::guidepanel::page::kSave);
}

void GOTOPRINT(void) {
    qv97::guidepanel::GotoPage(Process(), qv97::guidepanel::page::kPrint);
}

void GOTOENTREVUEFROMPDMENU(void) {
    qv97::guidepanel::GotoEntrevueFromPdMenu(Process());
}

} // extern "C"
