/** @file stop_signals.cpp The stop requests taken by a thread that waits for them blocked. */
#include "platform/stop_signals.h"

#include <atomic>
#include <pthread.h>
#include <thread>
#include <time.h>

namespace qv97::platform {

// Blocks four signals and has one thread collect them with sigtimedwait, so the callback runs
// there as ordinary code, not inside a signal handler. A SIGPIPE raised by a thread's own write is
// pending for that thread alone, so the writer collects it through TakeOwnSignals; the callback
// can therefore run on either thread.
struct StopSignals::State {
    std::function<void(int)> deliver;
    sigset_t signals{};
    std::atomic<bool> done{false};
    std::thread thread;
};

bool ReaderGone(int signal) {
    return signal == SIGPIPE;
}

StopSignals::StopSignals(std::function<void(int)> deliver) : state_(std::make_unique<State>()) {
    State& state = *state_;
    state.deliver = std::move(deliver);
    sigemptyset(&state.signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        sigaddset(&state.signals, signal);
    }
    // Must come before the thread starts: a new thread inherits the mask, and sigtimedwait needs
    // its signals blocked.
    pthread_sigmask(SIG_BLOCK, &state.signals, nullptr);
    state.thread = std::thread([&state] {
        const timespec wait{0, 100'000'000};
        while (!state.done.load()) {
            const int signal = sigtimedwait(&state.signals, nullptr, &wait);
            // The second look at done keeps the SIGTERM sent by the destructor from being
            // delivered as a stop request.
            if (signal > 0 && !state.done.load()) {
                state.deliver(signal);
            }
        }
    });
}

StopSignals::~StopSignals() {
    state_->done.store(true);
    // Woken at once, rather than at the end of its wait.
    pthread_kill(state_->thread.native_handle(), SIGTERM);
    state_->thread.join();
}

void StopSignals::TakeOwnSignals() {
    sigset_t pending;
    if (sigpending(&pending) != 0 || sigismember(&pending, SIGPIPE) != 1) {
        return;
    }
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    const timespec now{0, 0};
    if (const int signal = sigtimedwait(&pipe, nullptr, &now); signal > 0) {
        state_->deliver(signal);
    }
}

} // namespace qv97::platform
