/** @file locks.cpp Locks on Windows: LockFileEx on a lock file, released with its handle or the
 * process. */
#include "platform/os/locks.h"

#include "platform/win32/error.h"
#include "platform/win32/handle.h"

namespace qv97::platform::os {

Error OpenLockFile(const std::string& path, bool create, Descriptor& file) {
    Descriptor opened;
    if (const Error error =
            win32::Open(path, GENERIC_READ | GENERIC_WRITE, create ? OPEN_ALWAYS : OPEN_EXISTING,
                        FILE_FLAG_OPEN_REPARSE_POINT, opened);
        error.Failed()) {
        return error;
    }
    // The lock file is the program's own, never what a reparse point leads to.
    EntryStatus status;
    win32::StatusOfHandle(win32::HandleOf(opened), status);
    if (status.kind != EntryKind::PlainFile) {
        return win32::ErrorOf(status.kind == EntryKind::Link ? ERROR_CANT_RESOLVE_FILENAME
                                                             : ERROR_ACCESS_DENIED);
    }
    file = std::move(opened);
    return {};
}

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
