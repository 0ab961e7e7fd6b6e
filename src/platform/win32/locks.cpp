/** @file locks.cpp Locks on Windows: LockFileEx on a lock file, released with its handle or the
 * process. */
#include "platform/os/locks.h"

#include "platform/win32/error.h"
#include "platform/win32/handle.h"

namespace qv97::platform::os {

Error TryLock(const Descriptor& file, bool& held) {
    OVERLAPPED whole{};
    held = ::LockFileEx(win32::HandleOf(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY,
                        0, MAXDWORD, MAXDWORD, &whole) != 0;
    if (held) {
        return {};
    }
    const DWORD err = ::GetLastError();
    return err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING ? Error{} : win32::ErrorOf(err);
}

} // namespace qv97::platform::os
