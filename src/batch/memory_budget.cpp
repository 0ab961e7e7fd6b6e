/** @file memory_budget.cpp The memory the clients of a batch converted at once may take. */
#include "batch/memory_budget.h"

#include "platform/system.h"

#include <algorithm>
#include <chrono>

namespace qv97::batch {

std::uint64_t AvailableMemory() {
    return platform::AvailableMemory();
}

std::uint64_t DefaultMemoryBudget() {
    return std::max(AvailableMemory() / 2, kMinimumBudget);
}

std::uint64_t ConversionMemory(std::uint64_t fileBytes) {
    // The records take the file's size once in memory; half as much again covers the pages a
    // file of page records adds and the file written for this year; a context of its own (the
    // tables of both returns) takes a few megabytes whatever the client.
    constexpr std::uint64_t kContext = std::uint64_t{8} << 20;
    return fileBytes + fileBytes / 2 + kContext;
}

bool MemoryBudget::Acquire(std::uint64_t bytes, const std::atomic<bool>& stop) {
    std::unique_lock<std::mutex> lock(mutex_);
    // A stop comes from a signal handler, which cannot wake the wait: it is looked at often.
    while (held_ != 0 && held_ + bytes > total_) {
        if (stop.load()) {
            return false;
        }
        released_.wait_for(lock, std::chrono::milliseconds(50));
    }
    held_ += bytes;
    peak_ = std::max(peak_, held_);
    return true;
}

void MemoryBudget::Release(std::uint64_t bytes) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        held_ -= std::min(held_, bytes);
    }
    released_.notify_all();
}

std::uint64_t MemoryBudget::Peak() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return peak_;
}

} // namespace qv97::batch
