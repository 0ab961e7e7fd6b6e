/** @file system.cpp The process's small services on POSIX systems. */
#include "platform/system.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace qv97::platform {

std::string_view ProgramName() {
    return program_invocation_short_name;
}

std::string SystemWindowsDirectory() {
    return {};
}

bool IsTerminal(int fd) {
    return ::isatty(fd) != 0;
}

int OpenFile(const std::string& path, int flags, bool followLinks) {
    return ::open(path.c_str(), flags | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW), 0644);
}

int FlushDescriptor(int fd) {
    return ::fsync(fd) == 0 ? 0 : errno;
}

int FlushDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // A file system that cannot flush a directory (EINVAL) keeps its names as it goes.
    const int err = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    ::close(fd);
    return err;
}

std::string TemporaryBase() {
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
        return tmp;
    }
    // The note files a conversion makes and removes need never reach the disk.
    return ::access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp";
}

std::string MakePrivateDirectory(const std::string& base, std::string_view prefix) {
    std::string pattern = (std::filesystem::path(base) / prefix).string() + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) { // mode 0700
        return {};
    }
    return pattern;
}

} // namespace qv97::platform
