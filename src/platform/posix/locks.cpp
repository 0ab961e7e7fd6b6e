/** @file locks.cpp Advisory locks on a POSIX system: flock on a lock file. */
#include "platform/os/locks.h"

#include "platform/posix/errno_status.h"

#include <cerrno>
#include <sys/file.h>

namespace qv97::platform::os {

Error TryLock(const Descriptor& file, bool& held) {
    held = ::flock(static_cast<int>(file.Get()), LOCK_EX | LOCK_NB) == 0;
    // Closing the last descriptor of the file gives the lock back.
    if (held || errno == EWOULDBLOCK || errno == EINTR) {
        return {};
    }
    return posix::LastError();
}

} // namespace qv97::platform::os
