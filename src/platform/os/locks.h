/** @file locks.h The operating system's service of advisory locks: a lock on a lock file, held
 * by one process at a time and released by the system when the process ends. POSIX flock;
 * Win32 LockFileEx with LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY. */
#pragma once

#include "platform/os/descriptor.h"
#include "platform/os/error.h"

namespace qv97::platform::os {

/// Takes the exclusive lock of the open lock file without waiting: `held` false when another
/// process holds it (no failure).
Error TryLock(const Descriptor& file, bool& held);

} // namespace qv97::platform::os
