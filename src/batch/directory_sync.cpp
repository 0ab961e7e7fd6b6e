/** @file directory_sync.cpp One flush of a directory for the switches of several workers. */
#include "batch/directory_sync.h"

#include "platform/os/directories.h"

namespace qv97::batch {

namespace {

int Flush(const std::string& directory) {
    return platform::os::FlushDirectory(directory).native;
}

} // namespace

int DirectorySyncs::SyncAfter(const std::string& directory) {
    std::unique_lock<std::mutex> lock(mutex_);
    Group& group = groups_[directory];
    const std::uint64_t ticket = ++group.requested;
    while (group.completed < ticket) {
        if (group.flushing) {
            done_.wait(lock);
            continue;
        }
        // This flush covers every switch made before it begins: the tickets handed out so far.
        group.flushing = true;
        const std::uint64_t covered = group.requested;
        lock.unlock();
        const int err = Flush(directory);
        lock.lock();
        group.flushing = false;
        group.completed = covered;
        group.lastError = err;
        done_.notify_all();
    }
    return group.lastError;
}

} // namespace qv97::batch
