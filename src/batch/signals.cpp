/** @file signals.cpp The signal thread of a batch. */
#include "batch/signals.h"

#include <pthread.h>
#include <time.h>

namespace qv97::batch {

SignalWatcher::SignalWatcher(BatchControl& control, std::function<void(int, int)> notice) {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    // Blocked before the thread starts, so that it inherits the mask: sigtimedwait needs the
    // signals blocked, or their default action could end the process.
    pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
    thread_ = std::thread([this, &control, notice = std::move(notice)] {
        int count = 0;
        const timespec wait{0, 100'000'000};
        while (!done_.load()) {
            const int signal = sigtimedwait(&signals_, nullptr, &wait);
            // A timeout gives -1; done_ is read again so that the destructor's own SIGTERM does
            // not count as a stop request.
            if (signal <= 0 || done_.load()) {
                continue;
            }
            control.stop.store(true);
            // The first signal is kept: SIGINT then SIGTERM leaves SIGINT here, while notice gets
            // counts 1 and 2.
            if (received_.load() == 0) {
                received_.store(signal);
            }
            if (notice) {
                notice(signal, ++count);
            }
        }
    });
}

SignalWatcher::~SignalWatcher() {
    done_.store(true);
    // Woken at once, rather than at the end of its wait.
    pthread_kill(thread_.native_handle(), SIGTERM);
    thread_.join();
    // A mask belongs to one thread, so the watcher must be destroyed on the thread that made it.
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace qv97::batch
