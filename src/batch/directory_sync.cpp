/** @file directory_sync.cpp One flush of a directory for the switches of several workers. */
#include "batch/directory_sync.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qv97::batch {

namespace {

int Flush(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // A file system that cannot flush a directory (EINVAL) keeps its names as it goes.
    const int err = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    ::close(fd);
    return err;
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
