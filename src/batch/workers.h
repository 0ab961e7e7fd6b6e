/** @file workers.h The batch's workers on threads of their own. */
#pragma once

#include <functional>
#include <thread>

namespace qv97::batch {

/// Starts a thread for one worker.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

/// Runs `jobs` workers, each called with its index (0 to jobs - 1), on threads of their own, and
/// returns once every one has ended. The workers take their clients from one shared list, so a
/// thread the system cannot start (too many threads, too little memory) leaves its share to the
/// workers that started: the batch goes on with fewer of them, and with worker 0 on the calling
/// thread when none could start. Never ends the process by leaving a started thread unjoined.
/// Returns the number of workers that ran.
unsigned RunWorkers(
    unsigned jobs, const std::function<void(unsigned)>& worker,
    const ThreadStarter& start = [](std::function<void()> run) {
        return std::thread(std::move(run));
    });

} // namespace qv97::batch
