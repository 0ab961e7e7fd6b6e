/** @file memory_budget.cpp The memory the clients of a batch converted at once may take. */
#include "batch/memory_budget.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace qv97::batch {

std::uint64_t AvailableMemory() {
    if (std::FILE* info = std::fopen("/proc/meminfo", "re")) {
        char line[256];
        unsigned long long kib = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, info) != nullptr) {
            found = std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1;
        }
        std::fclose(info);
        if (found) {
            return static_cast<std::uint64_t>(kib) * 1024;
        }
    }
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long size = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0
               ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size)
               : 0;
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
