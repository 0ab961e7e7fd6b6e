/** @file memory_budget.h The memory the clients of a batch converted at once may take together:
 * a client waits for its share before its conversion starts, so that a batch of large clients
 * converts fewer of them at a time instead of taking more memory than the machine has. */
#pragma once

#include "batch/vocabulary.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qv97::batch {

/// What the machine can still give, in bytes: MemAvailable of /proc/meminfo, else the free pages;
/// 0 when neither can be told.
std::uint64_t AvailableMemory();

/// The batch's budget when none is given: half of what the machine can still give (the rest is
/// left to the other programs), never less than kMinimumBudget.
std::uint64_t DefaultMemoryBudget();

/// The least budget: what a few ordinary clients take.
inline constexpr std::uint64_t kMinimumBudget = std::uint64_t{64} << 20;

/// What converting a client whose file of last year has `fileBytes` bytes takes at its peak: its
/// records read whole, the file made for this year, the tables and page lists of one context.
std::uint64_t ConversionMemory(std::uint64_t fileBytes);

/// A budget shared by the workers of one batch.
class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t total) : total_(total) {}

    /// Waits until `bytes` fit beside what the other workers hold, and takes them. A client larger
    /// than the whole budget is taken when no other is held: it converts alone, and is never
    /// refused. Gives up, taking nothing, when `stop` is set meanwhile (false then).
    bool Acquire(std::uint64_t bytes, const std::atomic<bool>& stop);
    /// Gives back what Acquire took.
    void Release(std::uint64_t bytes);

    /// The most held at once so far.
    [[nodiscard]] std::uint64_t Peak() const;

private:
    const std::uint64_t total_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::uint64_t held_ = 0;
    std::uint64_t peak_ = 0;
};

/// Gives back a share of a budget when the conversion that held it ends, however it ends.
class MemoryHeld {
public:
    MemoryHeld(MemoryBudget& budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) {}
    ~MemoryHeld() { budget_.Release(bytes_); }
    MemoryHeld(const MemoryHeld&) = delete;
    MemoryHeld& operator=(const MemoryHeld&) = delete;

private:
    MemoryBudget& budget_;
    std::uint64_t bytes_;
};

} // namespace qv97::batch
