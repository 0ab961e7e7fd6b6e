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
        const int signal = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
        watcher->control_->stop.store(true);
        int expected = 0;
        watcher->received_.compare_exchange_strong(expected, signal);
        if (watcher->notice_) {
            watcher->notice_(signal, ++watcher->count_);
        }
        return TRUE; // the batch stops after the clients being converted
    }
};

SignalWatcher::SignalWatcher(BatchControl& control, std::function<void(int, int)> notice)
    : control_(&control), notice_(std::move(notice)) {
    ConsoleEvents::Current().store(this);
    ::SetConsoleCtrlHandler(&ConsoleEvents::Handle, TRUE);
}

SignalWatcher::~SignalWatcher() {
    ::SetConsoleCtrlHandler(&ConsoleEvents::Handle, FALSE);
    ConsoleEvents::Current().store(nullptr);
}

} // namespace qv97::batch
