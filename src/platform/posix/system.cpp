/** @file system.cpp The process's small services on POSIX systems. */
#include "platform/system.h"

#include "platform/private_directories.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv97::platform {

// Answers small questions about the process from the C library, /proc and the environment, and
// looks after directories and output files that several runs may meet in one folder. Ownership
// there rests on flock: Take locks a directory and then puts the mark in it, and the sweeps remove
// only what they can lock themselves. The kernel drops a lock once its last descriptor is closed,
// even by a crash, so the leavings of a dead run become removable.
std::string_view ProgramName() {
    return program_invocation_short_name;
}

std::string SystemWindowsDirectory() {
    // Empty makes Settings::FromEnvironment go on to XDG_CONFIG_HOME and then HOME.
    return {};
}

std::filesystem::path PathOf(std::string_view text) {
    return {std::string(text)};
}

std::string TextOf(const std::filesystem::path& path) {
    return path.native();
}

std::tm LocalTime(std::time_t time) {
    std::tm local{};
    ::localtime_r(&time, &local);
    return local;
}

bool IsTerminal(int fd) {
    return ::isatty(fd) != 0;
}

std::uint64_t AvailableMemory() {
    if (std::FILE* info = std::fopen("/proc/meminfo", "re")) {
        char line[256];
        unsigned long long kib = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, info) != nullptr) {
            // Other lines convert nothing and the loop goes on; "MemAvailable: 2048 kB" gives
            // 2048, returned as 2097152 bytes.
            found = std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1;
        }
        std::fclose(info);
        if (found) {
            return static_cast<std::uint64_t>(kib) * 1024;
        }
    }
    // Reached when /proc gives no figure. Free pages leave out cache that could be reclaimed, and
    // 0 means the amount is unknown.
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long size = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0
               ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size)
               : 0;
}

std::string WhyNotWritable(const std::string& dir) {
    // Making an entry in a directory takes both write and search permission.
    return ::access(dir.c_str(), W_OK | X_OK) == 0 ? std::string() : std::strerror(errno);
}

std::string TemporaryBase() {
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
        return tmp;
    }
    // The note files a conversion makes and removes need never reach the disk.
    return ::access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp";
}

std::string MakePrivateDirectory(const std::string& base, std::string_view prefix) {
    // mkdtemp overwrites the six X's in place; their number must equal kPrivateSuffixLength, or
    // the sweeps would not recognise the name.
    std::string pattern = (std::filesystem::path(base) / prefix).string() + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) { // mode 0700
        return {};
    }
    return pattern;
}

PrivateDirectoryLock::~PrivateDirectoryLock() {
    Release();
}

void PrivateDirectoryLock::Release() {
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_));
        // Makes a second Release harmless: the number may by then belong to another open file.
        handle_ = -1;
    }
}

bool PrivateDirectoryLock::Take(const std::string& dir) {
    Release();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Kept before the lock is tried, so that Release closes the descriptor even when Take fails.
    handle_ = fd;
    // Waits while a sweep holds the directory. If that sweep removed it, the mark cannot be
    // created and Take fails; O_EXCL also refuses a directory already marked.
    const int mark = ::flock(fd, LOCK_EX) != 0
                         ? -1
                         : ::openat(fd, kOwnerMark, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (mark < 0) {
        return false;
    }
    ::close(mark);
    return true;
}

void PrivateDirectoryLock::RemoveWithDirectory(const std::string& dir) {
    std::error_code ignored;
    // Removed while the lock is still held, so no sweep works on the same tree.
    std::filesystem::remove_all(dir, ignored);
    Release();
}

void SweepPrivateDirectories(const std::string& base, std::string_view prefix) {
    for (const std::string& name : PrivateDirectoryNames(base, prefix)) {
        const std::string path = (std::filesystem::path(base) / name).string();
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat st {};
        struct stat mark {};
        // The mark is looked for only under the lock: a directory without one may be new and not
        // yet locked by its maker, so it stays.
        if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(fd, kOwnerMark, &mark, AT_SYMLINK_NOFOLLOW) == 0) {
            // Held by this sweep while it goes: a second batch sweeping at once passes it by.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        ::close(fd);
    }
}

namespace {
bool SameEntry(const struct stat& a, const struct stat& b) {
    // Inode numbers are unique only within one device.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
} // namespace

void SweepLeftOutputs(const std::string& path, std::string_view mark) {
    const std::filesystem::path output(path);
    const std::filesystem::path dir = output.has_parent_path() ? output.parent_path() : ".";
    // With path "a/out.dat" and mark ".p", a name such as "out.dat.pk3Zx9Q" in "a" is considered.
    for (const std::string& name :
         PrivateDirectoryNames(dir.string(), output.filename().string() + std::string(mark))) {
        const std::string part = (dir / name).string();
        struct stat named {};
        if (::lstat(part.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != ::geteuid()) {
            continue;
        }
        // O_NONBLOCK keeps the open from hanging if the name has become a FIFO since lstat.
        const int fd = ::open(part.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        struct stat still {};
        // Held by this sweep while it goes: a second batch sweeping at once passes it by, and
        // the name is removed only while it still names the file locked.
        if (::fstat(fd, &opened) == 0 && SameEntry(opened, named) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(part.c_str(), &still) == 0 &&
            SameEntry(still, opened)) {
            ::unlink(part.c_str());
        }
        ::close(fd);
    }
}

} // namespace qv97::platform
