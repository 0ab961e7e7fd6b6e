/** @file stop_signals.cpp The console's control events taken as stop requests, on Windows. */
#include "platform/stop_signals.h"

#include <atomic>
#include <windows.h>

namespace qv97::platform {

struct StopSignals::State {
    std::function<void(int)> deliver;

    /// The console's control events go to one handler of the process, which the system calls
    /// without any context: the requests' taker that lives is found here.
    static std::atomic<State*>& Current() {
        static std::atomic<State*> current{nullptr};
        return current;
    }

    static BOOL WINAPI Handle(DWORD event) {
        State* state = Current().load();
        if (state == nullptr) {
            return FALSE;
        }
        state->deliver(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM);
        return TRUE; // the program stops when it is ready to
    }
};

StopSignals::StopSignals(std::function<void(int)> deliver) : state_(std::make_unique<State>()) {
    state_->deliver = std::move(deliver);
    State::Current().store(state_.get());
    ::SetConsoleCtrlHandler(&State::Handle, TRUE);
}

StopSignals::~StopSignals() {
    ::SetConsoleCtrlHandler(&State::Handle, FALSE);
    State::Current().store(nullptr);
}

bool ReaderGone(int /*signal*/) {
    return false;
}

void StopSignals::TakeOwnSignals() {
    // A write to a closed pipe fails on Windows; no signal comes for it.
}

} // namespace qv97::platform
