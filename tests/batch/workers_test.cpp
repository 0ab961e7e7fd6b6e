/** @file workers_test.cpp The batch's workers when the system cannot start all their threads. */
#include "batch/workers.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <system_error>

namespace qv97::batch {
namespace {

TEST(RunWorkers, ThreadsTheSystemCannotStartLeaveTheClientsToTheWorkersThatStarted) {
    struct Case {
        unsigned jobs;
        int startable; ///< threads the system starts before it refuses one
        unsigned ran;  ///< workers that run
    };
    const Case cases[] = {
        {4, 99, 4}, // every thread starts
        {4, 2, 2},  // two threads, then no more
        {4, 0, 1},  // none: worker 0 on the calling thread
        {1, 0, 1},
    };
    for (const Case& c : cases) {
        constexpr std::size_t kClients = 50;
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        std::multiset<std::size_t> converted;
        std::set<unsigned> indices;
        int started = 0;
        const auto worker = [&](unsigned index) {
            for (std::size_t i = next.fetch_add(1); i < kClients; i = next.fetch_add(1)) {
                const std::lock_guard<std::mutex> lock(mutex);
                converted.insert(i);
                indices.insert(index);
            }
        };
        const ThreadStarter start = [&](std::function<void()> run) {
            if (started++ >= c.startable) {
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
            }
            return std::thread(std::move(run));
        };
        EXPECT_EQ(RunWorkers(c.jobs, worker, start), c.ran) << c.jobs << " jobs";
        // Every client converted once, by the workers that ran, whatever the others did.
        EXPECT_EQ(converted.size(), kClients);
        for (std::size_t i = 0; i < kClients; ++i) {
            EXPECT_EQ(converted.count(i), 1U) << "client " << i;
        }
        for (const unsigned index : indices) {
            EXPECT_LT(index, c.ran);
        }
    }
}

} // namespace
} // namespace qv97::batch
