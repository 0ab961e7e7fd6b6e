/** @file signals.cpp What a stop request does to a batch. */
#include "batch/signals.h"

namespace qv97::batch {

SignalWatcher::SignalWatcher(BatchControl& control, std::function<void(int, int)> notice)
    : control_(control), notice_(std::move(notice)),
      signals_([this](int signal) { Deliver(signal); }) {}

// The platform's taker of the requests goes first of the members: no request comes after it.
SignalWatcher::~SignalWatcher() = default;

void SignalWatcher::TakeOwnSignals() {
    signals_.TakeOwnSignals();
}

void SignalWatcher::Deliver(int signal) {
    control_.stop.store(true);
    int none = 0;
    const bool first = received_.compare_exchange_strong(none, signal);
    // Every later write to an output whose reader is gone raises SIGPIPE again: told once.
    if (platform::ReaderGone(signal) && !first) {
        return;
    }
    if (notice_) {
        notice_(signal, ++count_);
    }
}

} // namespace qv97::batch
