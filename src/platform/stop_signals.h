/** @file stop_signals.h The requests from outside that a program stop: Ctrl-C (SIGINT), SIGTERM,
 * the terminal or session closed (SIGHUP) and the reader of its output gone (SIGPIPE). POSIX
 * takes them with a thread of its own that waits for them blocked (sigtimedwait); Windows with
 * the console's control handler (SetConsoleCtrlHandler), Ctrl-C and Ctrl-Break as SIGINT, the
 * console's closing and the end of the session as SIGTERM. */
#pragma once

#include <csignal>
#include <functional>
#include <memory>

namespace qv97::platform {

/// While it lives, the stop requests are handed to `deliver` instead of ending the process, from
/// a thread of its own (on Windows, the system's). Make it before any other thread, so that
/// every thread started after it leaves the signals to it; on POSIX they stay blocked after it,
/// until the program ends, so that one coming after the program's last output changes nothing.
class StopSignals {
public:
    explicit StopSignals(std::function<void(int signal)> deliver);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// Hands over a signal sent to the calling thread alone: the SIGPIPE of a write of its own to
    /// an output whose reader is gone (on Windows such a write fails, and no signal comes).
    void TakeOwnSignals();

    struct State; ///< the back end's

private:
    std::unique_ptr<State> state_;
};

/// Whether `signal` tells that the reader of an output is gone (SIGPIPE; never on Windows).
bool ReaderGone(int signal);

} // namespace qv97::platform
