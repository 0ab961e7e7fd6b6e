/** @file directories.cpp Directories on a POSIX system: open, getdents64, fstatat, fsync. */
#include "platform/os/directories.h"

#include "platform/posix/errno_status.h"
#include "platform/posix/stat.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace qv97::platform::os {

namespace {
int Fd(const Directory& dir) {
    return static_cast<int>(dir.handle.Get());
}

/// Opens directory `path` with the open(2) `flags` into `dir`.
Error OpenDirectory(const std::string& path, int flags, bool readable, Directory& dir) {
    const int fd = ::open(path.c_str(), flags | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return posix::LastError();
    }
    dir.handle = Descriptor(fd);
    dir.path = path;
    dir.readable = readable;
    return {};
}
} // namespace

Error OpenForListing(const std::string& path, Directory& dir) {
    return OpenDirectory(path, O_RDONLY | O_NONBLOCK, true, dir);
}

Error OpenForLookUp(const std::string& path, Directory& dir) {
    // Opened for reading, so that a directory read instead of looked up in is read from it; one
    // that may only be searched is looked up in all the same.
    const Error error = OpenForListing(path, dir);
    if (error.failure != Failure::AccessDenied) {
        return error;
    }
    return OpenDirectory(path, O_PATH, false, dir);
}

Error StateOf(const Directory& dir, FileState& state) {
    struct stat st {};
    if (::fstat(Fd(dir), &st) != 0) {
        return posix::LastError();
    }
    state = posix::StatusFromStat(st).state;
    return {};
}

Error ReadNames(const Directory& dir, std::vector<std::string>& names) {
    // getdents64 on the open descriptor: the names without the look at the directory that
    // opendir adds.
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t n = ::getdents64(Fd(dir), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return posix::LastError(posix::Use::Read);
        }
        if (n == 0) {
            return {};
        }
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                names.emplace_back(name);
            }
        }
    }
}

Error HasEntry(const Directory& dir, const std::string& name, bool& there) {
    struct stat st {};
    there = ::fstatat(Fd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    return there || errno == ENOENT ? Error{} : posix::LastError();
}

Error FlushDirectory(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return posix::LastError();
    }
    const Descriptor dir(fd);
    // A file system that cannot flush a directory (EINVAL) keeps its names as it goes.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        return posix::LastError(posix::Use::Write);
    }
    return {};
}

Error MakeDirectory(const std::string& path) {
    return ::mkdir(path.c_str(), 0777) == 0 ? Error{} : posix::LastError();
}

} // namespace qv97::platform::os
