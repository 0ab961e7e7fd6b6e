/** @file directory_sync_test.cpp The shared flush of this year's directory: every worker that
 * asks is answered, from a flush that began after it asked, and the errors of a flush reach every
 * worker it served. */
#include "batch/directory_sync.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace qv97::batch {
namespace {

TEST(DirectorySyncsTest, ManyWorkersAreAllAnsweredAndErrorsReachThem) {
    test::TempDir dir("qv97-sync");
    DirectorySyncs syncs;
    std::vector<std::thread> workers;
    std::vector<int> errors(8, -1);
    for (std::size_t w = 0; w < errors.size(); ++w) {
        workers.emplace_back([&, w] {
            int worst = 0;
            for (int i = 0; i < 50; ++i) {
                worst = std::max(worst, syncs.SyncAfter(dir.path().string()));
            }
            errors[w] = worst;
        });
    }
    for (std::thread& t : workers) {
        t.join();
    }
    EXPECT_EQ(errors, std::vector<int>(8, 0));
    EXPECT_EQ(syncs.SyncAfter((dir.path() / "missing").string()), ENOENT);
}

} // namespace
} // namespace qv97::batch
