/** @file workers.cpp The batch's workers on threads of their own. */
#include "batch/workers.h"

#include <system_error>
#include <vector>

namespace qv97::batch {

unsigned RunWorkers(unsigned jobs, const std::function<void(unsigned)>& worker,
                    const ThreadStarter& start) {
    std::vector<std::thread> threads;
    threads.reserve(jobs);
    for (unsigned i = 0; i < jobs; ++i) {
        try {
            threads.push_back(start([&worker, i] { worker(i); }));
        } catch (const std::system_error&) {
            break; // the workers already started take this one's clients too
        }
    }
    if (threads.empty()) {
        worker(0);
        return 1;
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return static_cast<unsigned>(threads.size());
}

} // namespace qv97::batch
