/** @file file_lock.cpp The advisory lock of a run: flock on a lock file, with a bounded wait. */
#include "platform/file_lock.h"

#include "platform/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace qv97::platform {

namespace {
constexpr std::chrono::milliseconds kRetryEvery{50};
} // namespace

FileLock::~FileLock() {
    Release();
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

void FileLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_); // closing the last descriptor of the file gives the lock back
        fd_ = -1;
    }
}

FileLock::Outcome FileLock::Acquire(std::string_view path, std::chrono::milliseconds wait,
                                    std::uint16_t& status) {
    Release();
    status = status::kOk;
    // Not following a link: the lock file is the program's own, never a file it points to. The
    // file left by an earlier run is opened under its name as given; only a file that is not
    // there so is looked up without regard to case before it is created.
    path_ = NormalizePath(path);
    int fd = ::open(path_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        path_ = ResolvePath(path);
        fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        status = StatusFromErrno(errno);
        return Outcome::Failed;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return Outcome::Held;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            status = StatusFromErrno(errno);
            ::close(fd);
            return Outcome::Failed;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return Outcome::Busy;
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
}

} // namespace qv97::platform
