/** @file memory_budget_test.cpp The memory a batch's clients take together: the budget shared by
 * the workers, and a batch of large clients converted fewer at a time. */
#include "batch/batch.h"
#include "batch/memory_budget.h"
#include "clientstore/reader.h"
#include "clientstore/record_layout.h"
#include "office_fixture.h"
#include "support/scoped_env.h"

#include <thread>

namespace qv97::test {
namespace {

TEST(MemoryBudgetTest, SharesAreTakenOnlyWhileTheyFitAndALargeOneGoesAlone) {
    batch::MemoryBudget budget(100);
    const std::atomic<bool> go{false};
    ASSERT_TRUE(budget.Acquire(60, go));
    std::atomic<bool> taken{false};
    std::thread second([&] {
        // 60 + 50 is over the budget: it waits for the first share to come back.
        EXPECT_TRUE(budget.Acquire(50, go));
        taken = true;
        budget.Release(50);
    });
    EXPECT_TRUE(budget.Acquire(40, go)); // fits beside the first
    budget.Release(40);
    EXPECT_FALSE(taken.load());
    budget.Release(60);
    second.join();
    EXPECT_TRUE(taken.load());
    EXPECT_EQ(budget.Peak(), 100U);

    // Larger than the whole budget: taken when nothing else is held, never refused.
    ASSERT_TRUE(budget.Acquire(500, go));
    const std::atomic<bool> stop{true};
    EXPECT_FALSE(budget.Acquire(1, stop)) << "a stop ends the wait";
    budget.Release(500);
    EXPECT_TRUE(budget.Acquire(1, stop)) << "what fits is taken even when stopping";
    budget.Release(1);
}

class BatchMemoryTest : public OfficeTest {
protected:
    void SetUp() override { MakeOffice(3); }
};

TEST_F(BatchMemoryTest, LargeClientsAreConvertedFewerAtATimeWithinTheBudget) {
    // Four clients whose files hold as many records as a client file can (the records after
    // the sample's own are of no known kind and skipped), sparse on the disk.
    std::uint64_t largest = 0;
    for (const std::string& name : Names(last)) {
        if (name.rfind("MODEL", 0) == 0) {
            continue;
        }
        fs::resize_file(last / name, store::kMaxClientRecords * store::kRecordSize);
        largest = std::max(largest, batch::ConversionMemory(fs::file_size(last / name)));
    }
    const ScopedVariable windows("QV97_WINDIR", (root / "windows").c_str());
    const ScopedVariable ui("QV97_UI", "console");
    const fs::path before = fs::current_path();
    fs::current_path(host);
    for (const std::uint64_t budget : {largest + largest / 2, largest / 2}) {
        SCOPED_TRACE(budget);
        fs::remove_all(current);
        fs::create_directories(current);
        batch::BatchOptions options;
        options.hostDirectory = host.string() + "/";
        options.lastYearDirectory = last.string() + "/";
        options.thisYearDirectory = current.string() + "/";
        options.jobs = 4;
        options.memoryBudget = budget;
        batch::BatchControl control;
        const batch::BatchSummary summary = batch::RunBatch(options, control);
        EXPECT_EQ(summary.error, "");
        EXPECT_EQ(summary.converted, 4U);
        EXPECT_EQ(summary.memoryBudget, budget);
        // One large client at a time: alone when even one is over the budget.
        EXPECT_EQ(summary.memoryPeak, largest);
    }
    fs::current_path(before);
}

} // namespace
} // namespace qv97::test
