/** @file file_lock.cpp The lock of a run on Windows: LockFileEx on a lock file, with a bounded
 * wait. */
#include "platform/file_lock.h"

#include "platform/files.h"
#include "platform/win32/wide.h"

#include <fcntl.h>
#include <io.h>
#include <thread>
#include <windows.h>

namespace qv97::platform {

namespace {
constexpr std::chrono::milliseconds kRetryEvery{50};

/// The status of a failed lock-file call (the system's numbers are mostly the old platform's).
std::uint16_t StatusOf(DWORD err) {
    switch (err) {
    case ERROR_FILE_NOT_FOUND:
        return status::kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return status::kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
        return status::kTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return status::kAccessDenied;
    case ERROR_WRITE_PROTECT:
        return status::kWriteProtected;
    case ERROR_DISK_FULL:
        return status::kDiskFull;
    case ERROR_NOT_READY:
        return status::kDriveNotReady;
    default:
        return status::kHardwareFailure;
    }
}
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
        ::_close(fd_); // closing the handle gives the lock back, as the end of the process does
        fd_ = -1;
    }
}

FileLock::Outcome FileLock::Acquire(std::string_view path, std::chrono::milliseconds wait,
                                    std::uint16_t& status) {
    Release();
    status = status::kOk;
    // The lock file itself, never what a reparse point at its name leads to; created when
    // missing and never deleted.
    path_ = NormalizePath(path);
    HANDLE file =
        ::CreateFileW(win32::Wide(path_).c_str(), GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        status = StatusOf(::GetLastError());
        return Outcome::Failed;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(file, &info) == 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ::CloseHandle(file);
        status = status::kPathNotFound; // a link is refused, as on Linux
        return Outcome::Failed;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(file);
        status = status::kTooManyOpenFiles;
        return Outcome::Failed;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        OVERLAPPED whole{};
        if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                         MAXDWORD, &whole) != 0) {
            fd_ = fd;
            return Outcome::Held;
        }
        const DWORD err = ::GetLastError();
        if (err != ERROR_LOCK_VIOLATION && err != ERROR_IO_PENDING) {
            status = StatusOf(err);
            ::_close(fd);
            return Outcome::Failed;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::_close(fd);
            return Outcome::Busy;
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
}

} // namespace qv97::platform
