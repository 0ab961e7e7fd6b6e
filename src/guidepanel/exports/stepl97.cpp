/** @file stepl97.cpp The nine exports of the guide panel library, acting on the process's one
 * library (ProcessLibrary: on the window layer on Linux, on the system's windows on Windows). */
#include "guidepanel/stepl97.h"

#include "guidepanel/exports/process_library.h"

using qv97::guidepanel::ProcessLibrary;

extern "C" {

void STEPL97_CALL CREATESLTWNDLINK(STEPL97_WindowWord* hostWndLink) {
    qv97::guidepanel::CreateSltWndLink(ProcessLibrary(), hostWndLink);
}

void STEPL97_CALL DESTROYSLTWNDLINK(void) {
    qv97::guidepanel::DestroySltWndLink(ProcessLibrary());
}

uint8_t STEPL97_CALL INITSLTDLL(STEPL97_GuideBlock* block) {
    return qv97::guidepanel::InitSltDll(ProcessLibrary(), block) == STEPL97_ERROR_NONE ? 1 : 0;
}

void STEPL97_CALL DONESLTDLL(void) {
    qv97::guidepanel::DoneSltDll(ProcessLibrary());
}

void STEPL97_CALL GOTOENTREVUE(void) {
    qv97::guidepanel::GotoPage(ProcessLibrary(), qv97::guidepanel::page::kInterview);
}

void STEPL97_CALL GOTOCONTROL(void) {
    qv97::guidepanel::GotoPage(ProcessLibrary(), qv97::guidepanel::page::kVerification);
}

void STEPL97_CALL GOTOSAVE(void) {
    qv97::guidepanel::GotoPage(ProcessLibrary(), qv97::guidepanel::page::kSave);
}

void STEPL97_CALL GOTOPRINT(void) {
    qv97::guidepanel::GotoPage(ProcessLibrary(), qv97::guidepanel::page::kPrint);
}

void STEPL97_CALL GOTOENTREVUEFROMPDMENU(void) {
    qv97::guidepanel::GotoEntrevueFromPdMenu(ProcessLibrary());
}

} // extern "C"
