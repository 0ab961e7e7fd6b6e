/** @file signals.cpp The signal thread of a batch. */
#include "batch/signals.h"

#include <pthread.h>
#include <time.h>

namespace qv97::batch {

SignalWatcher::SignalWatcher(BatchControl& control, std::function<void(int, int)> notice)
    : control_(control), notice_(std::move(notice)) {
    sigemptyset(&signals_);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        sigaddset(&signals_, signal);
    }
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    thread_ = std::thread([this] {
        const timespec wait{0, 100'000'000};
        while (!done_.load()) {
            const int signal = sigtimedwait(&signals_, nullptr, &wait);
            if (signal > 0 && !done_.load()) {
                Deliver(signal);
            }
        }
    });
}

SignalWatcher::~SignalWatcher() {
    done_.store(true);
    // Woken at once, rather than at the end of its wait.
    pthread_kill(thread_.native_handle(), SIGTERM);
    thread_.join();
    // The signals stay blocked: one that comes after the run's last output (the program ends
    // right after) changes nothing of what the run did or says.
}

void SignalWatcher::TakeOwnSignals() {
    sigset_t pending;
    if (sigpending(&pending) != 0 || sigismember(&pending, SIGPIPE) != 1) {
        return;
    }
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    const timespec now{0, 0};
    if (const int signal = sigtimedwait(&pipe, nullptr, &now); signal > 0) {
        Deliver(signal);
    }
}

void SignalWatcher::Deliver(int signal) {
    control_.stop.store(true);
    int none = 0;
    const bool first = received_.compare_exchange_strong(none, signal);
    // Every later write to an output whose reader is gone raises SIGPIPE again: told once.
    if (signal == SIGPIPE && !first) {
        return;
    }
    if (notice_) {
        notice_(signal, ++count_);
    }
}

} // namespace qv97::batch
