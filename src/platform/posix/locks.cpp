/** @file locks.cpp Advisory locks on a POSIX system: flock on a lock file. */
#include "platform/os/locks.h"

#include "platform/posix/errno_status.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace qv97::platform::os {

Error OpenLockFile(const std::string& path, bool create, Descriptor& file) {
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        return posix::LastError();
    }
    file = Descriptor(fd);
    return {};
}

Error TryLock(const Descriptor& file, bool& held) {
    held = ::flock(static_cast<int>(file.Get()), LOCK_EX | LOCK_NB) == 0;
    // Closing the last descriptor of the file gives the lock back.
    if (held || errno == EWOULDBLOCK || errno == EINTR) {
        return {};
    }
    return posix::LastError();
}

} // namespace qv97::platform::os
