/** @file fault_plan.h Simulated failures of the disk and of the process, for tests of what a
 * failed write, or a process killed at any moment, must not lose; and the count of file calls
 * they are planned by. */
#pragma once

#include "platform/os/status.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv97::platform {

/// A file call is any operation that reaches the disk: an open, read, write, flush, close,
/// search, test of existence, delete, rename, link or directory flush.
struct FaultPlan {
    /// Bytes that writes may still put on disk before the disk counts as full (status 101).
    std::optional<std::uint64_t> writeBudget;
    /// Number of record or block writes that succeed before the next one fails (status 101).
    std::optional<std::uint64_t> writesBeforeFailure;
    /// Number of file calls that succeed before the next one fails with `failureStatus`, and
    /// every later one too until the plan is changed (a disk gone bad), or only that one when
    /// `failOnce` is set (a passing fault).
    std::optional<std::uint64_t> callsBeforeFailure;
    std::uint16_t failureStatus = status::kHardwareFailure;
    bool failOnce = false;
    /// Every read of a directory of more names than this breaks off with `failureStatus` after
    /// giving this many, as on a disk that fails part-way through a directory (until the plan is
    /// changed).
    std::optional<std::size_t> namesBeforeListingBreaks;
    /// Number of file calls that go through before the process is killed (SIGKILL) at the next
    /// one, as a power cut or a kill would stop it; crash tests arm it in a child process.
    std::optional<std::uint64_t> callsBeforeKill;
    /// Number of file calls that go through before the next one throws a std::runtime_error
    /// (once), as a fault of the program would end the operation at that point.
    std::optional<std::uint64_t> callsBeforeThrow;
};

/// The file calls of one run counted against its fault plan (none in production: every call
/// goes through).
class FileCalls {
public:
    /// Replaces the plan; the count of calls goes on.
    void Arm(const FaultPlan& plan) { plan_ = plan; }
    /// File calls made so far.
    [[nodiscard]] std::uint64_t Count() const { return count_; }
    /// Counts one file call: kills the process or throws when the plan says so, and returns
    /// false, with the status it is to fail with in `failure`, when the call is to fail.
    bool Call(std::uint16_t& failure);
    /// Consumes the plan for one write call of `bytes`: how many of them may go to disk. Fewer
    /// than `bytes` means the write fails with status 101 after writing that many.
    std::size_t AllowWrite(std::size_t bytes);
    /// Applies the plan to a directory read that gave `names`: when the read is to break off,
    /// keeps the names read before the break alone and returns the status it fails with (0
    /// when the read goes through).
    std::uint16_t BreakListing(std::vector<std::string>& names) const;

private:
    FaultPlan plan_;
    std::uint64_t count_ = 0;
};

} // namespace qv97::platform
