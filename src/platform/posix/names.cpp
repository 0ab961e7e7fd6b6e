/** @file names.cpp Names on a POSIX system: lstat and stat, unlink, renameat2, link, realpath,
 * getcwd. */
#include "platform/os/names.h"

#include "platform/posix/errno_status.h"
#include "platform/posix/stat.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace qv97::platform::os {

Error StatusOf(const std::string& path, Follow follow, EntryStatus& status) {
    struct stat st {};
    const int rc = follow == Follow::Link ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (rc != 0) {
        return posix::LastError();
    }
    status = posix::StatusFromStat(st);
    return {};
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

Error RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? Error{} : posix::LastError();
}

Error RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return {};
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return posix::LastError();
    }
    // A file system without the no-replace rename: a second name made in one step (a link
    // fails on an existing name) and the first removed; where a file system has no links
    // either, a check and a rename.
    if (::link(from.c_str(), to.c_str()) == 0) {
        return RemoveFile(from);
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EXDEV && errno != EMLINK) {
        return posix::LastError(); // EEXIST among them: the target stays
    }
    if (Exists(to)) {
        return posix::ErrorOf(EEXIST);
    }
    return RenameReplace(from, to);
}

Error RenameReplace(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? Error{} : posix::LastError();
}

Error MakeLink(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str()) == 0 ? Error{} : posix::LastError();
}

Error RealPath(const std::string& path, std::string& real) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved) {
        return posix::LastError();
    }
    real = resolved.get();
    return {};
}

Error ChangeDirectory(const std::string& path) {
    return ::chdir(path.c_str()) == 0 ? Error{} : posix::LastError();
}

std::string_view PathSeparators() {
    return "/";
}

bool NamesIgnoreCase() {
    return false;
}

std::string CurrentDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE) {
            return ".";
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace qv97::platform::os
