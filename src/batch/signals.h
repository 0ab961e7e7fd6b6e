/** @file signals.h The signals that end a batch from outside: Ctrl-C, SIGTERM, the terminal or
 * session closed (SIGHUP) and the reader of its output gone (SIGPIPE). Each asks the batch to
 * stop after the clients being converted, so that no file is left half written and the log and
 * the report are still written. */
#pragma once

#include "batch/batch.h"
#include "batch/vocabulary.h"
#include "platform/stop_signals.h"

#include <atomic>
#include <csignal>
#include <functional>

namespace qv97::batch {

/// While it lives, SIGINT, SIGTERM, SIGHUP and SIGPIPE are taken by a thread of its own instead
/// of ending the process: each sets `control.stop` and calls `notice` (from that thread, or from
/// the thread that calls TakeOwnSignals). Make it before any other thread, so that every thread
/// started after it leaves the signals to it, and keep it until the last output is written:
/// they stay blocked after it, until the program ends. On Windows the console's Ctrl-C and
/// Ctrl-Break count as SIGINT, its closing and the end of the session as SIGTERM, and the system
/// calls `notice` from a thread of its own.
class SignalWatcher {
public:
    SignalWatcher(BatchControl& control, std::function<void(int signal, int count)> notice);
    ~SignalWatcher();
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    /// Takes a signal sent to the calling thread alone: the SIGPIPE of a write of its own to an
    /// output whose reader is gone. Call it after writing to the terminal, without holding what
    /// `notice` takes.
    void TakeOwnSignals();

    /// The signal that stopped the batch, 0 when none came.
    [[nodiscard]] int Received() const { return received_.load(); }

private:
    void Deliver(int signal);

    BatchControl& control_;
    std::function<void(int, int)> notice_;
    std::atomic<int> received_{0};
    std::atomic<int> count_{0};
    platform::StopSignals signals_; ///< last: it calls Deliver from the moment it is made
};

} // namespace qv97::batch
