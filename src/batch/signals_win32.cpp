/** @file signals_win32.cpp Ctrl-C and the closing of the console during a batch, on Windows. */
#include "batch/signals.h"

#include <windows.h>

namespace qv97::batch {

/// The console's control events go to one handler of the process, which the system calls without
/// any context: the watcher that lives is found here.
struct ConsoleEvents {
    static std::atomic<SignalWatcher*>& Current() {
        static std::atomic<SignalWatcher*> current{nullptr};
        return current;
    }

    static BOOL WINAPI Handle(DWORD event) {
        SignalWatcher* watcher = Current().load();
        if (watcher == nullptr) {
            return FALSE;
        }
        watcher->Deliver(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM);
        return TRUE; // the batch stops after the clients being converted
    }
};

SignalWatcher::SignalWatcher(BatchControl& control, std::function<void(int, int)> notice)
    : control_(control), notice_(std::move(notice)) {
    ConsoleEvents::Current().store(this);
    ::SetConsoleCtrlHandler(&ConsoleEvents::Handle, TRUE);
}

SignalWatcher::~SignalWatcher() {
    ::SetConsoleCtrlHandler(&ConsoleEvents::Handle, FALSE);
    ConsoleEvents::Current().store(nullptr);
}

void SignalWatcher::TakeOwnSignals() {
    // A write to a closed pipe fails on Windows; no signal comes for it.
}

void SignalWatcher::Deliver(int signal) {
    control_.stop.store(true);
    int none = 0;
    received_.compare_exchange_strong(none, signal);
    if (notice_) {
        notice_(signal, ++count_);
    }
}

} // namespace qv97::batch
