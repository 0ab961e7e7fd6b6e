/** @file directory_sync.h The flush of this year's directory, shared by the workers of a batch:
 * one flush of the directory makes lasting the names that every worker switched before it
 * began, instead of one flush per client. */
#pragma once

#include "batch/vocabulary.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace qv97::batch {

class DirectorySyncs {
public:
    /// Returns once a flush of `directory` that began after this call has ended, flushing it
    /// itself when no other worker is doing so; the system's code of a failed
    /// flush (errno), or 0.
    int SyncAfter(const std::string& directory);

private:
    struct Group {
        std::uint64_t requested = 0; ///< tickets handed out
        std::uint64_t completed = 0; ///< every ticket up to this one is covered by a flush
        bool flushing = false;
        int lastError = 0;
    };
    std::mutex mutex_;
    std::condition_variable done_;
    std::map<std::string, Group> groups_;
};

} // namespace qv97::batch
