/** @file signals.h Ctrl-C and SIGTERM during a batch: the first asks the batch to stop after the
 * clients being converted, so that no file is left half written. */
#pragma once

#include "batch/batch.h"
#include "batch/vocabulary.h"

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

namespace qv97::batch {

/// While it lives, SIGINT and SIGTERM are taken by a thread of its own instead of ending the
/// process: each sets `control.stop` and calls `notice` (from that thread). Make it before any
/// other thread, so that every thread started after it leaves the signals to it. On Windows the
/// console's Ctrl-C and Ctrl-Break count as SIGINT, its closing and the end of the session as
/// SIGTERM; the system calls `notice` from a thread of its own.
class SignalWatcher {
public:
    SignalWatcher(BatchControl& control, std::function<void(int signal, int count)> notice);
    ~SignalWatcher();
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    /// The signal that stopped the batch, 0 when none came.
    [[nodiscard]] int Received() const { return received_.load(); }

private:
#ifdef _WIN32
    friend struct ConsoleEvents;
    BatchControl* control_ = nullptr;
    std::function<void(int, int)> notice_;
    std::atomic<int> count_{0};
#else
    sigset_t signals_{};
    sigset_t previous_{};
#endif
    std::atomic<bool> done_{false};
    std::atomic<int> received_{0};
    std::thread thread_;
};

} // namespace qv97::batch
