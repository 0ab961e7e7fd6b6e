/** @file file_lock.cpp The advisory lock of a run on a lock file, with a bounded wait. */
#include "platform/file_lock.h"

#include "platform/files.h"
#include "platform/os/file_io.h"
#include "platform/os/locks.h"

#include <thread>

namespace qv97::platform {

namespace {
constexpr std::chrono::milliseconds kRetryEvery{50};

/// Opens the lock file for locking without ever waiting on it, and only when it is a regular file
/// of its own: the program's lock is never taken on what a link leads to, nor on a pipe or a
/// device, which a run would otherwise hold open (or lock a device's node) in its place; a
/// link is refused as a lock file that is not a regular file, as a pipe or a device is.
os::Error OpenLockFile(const std::string& path, bool create, os::Descriptor& file) {
    os::OpenMode mode;
    mode.access = os::Access::ReadWrite;
    mode.disposition = create ? os::Disposition::OpenOrCreate : os::Disposition::Existing;
    mode.followLink = false;
    mode.waitOnDevice = false;
    os::FileState state;
    os::Error error = os::OpenRegularFile(path, mode, file, state);
    if (error.failure == os::Failure::Link) {
        error = {os::Failure::NotAFile, status::kNotAFile, error.native};
    }
    return error;
}
} // namespace

void FileLock::Release() {
    file_.Reset();
}

FileLock::Outcome FileLock::Acquire(std::string_view path, std::chrono::milliseconds wait,
                                    std::uint16_t& status) {
    Release();
    status = status::kOk;
    // Not following a link: the lock file is the program's own, never a file it points to. The
    // file left by an earlier run is opened under its name as given; only a file that is not
    // there so is looked up without regard to case before it is created.
    path_ = NormalizePath(path);
    os::Descriptor file;
    os::Error error = OpenLockFile(path_, false, file);
    if (error.Missing()) {
        path_ = ResolvePath(path);
        error = OpenLockFile(path_, true, file);
    }
    if (error.Failed()) {
        status = error.status;
        return Outcome::Failed;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        bool held = false;
        if (error = os::TryLock(file, held); error.Failed()) {
            status = error.status;
            return Outcome::Failed;
        }
        if (held) {
            file_ = std::move(file);
            return Outcome::Held;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return Outcome::Busy;
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
}

} // namespace qv97::platform
