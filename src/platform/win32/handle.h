/** @file handle.h The Win32 back end's handles and entry states, shared by its services. */
#pragma once

#include "platform/os/descriptor.h"
#include "platform/os/error.h"
#include "platform/os/file_state.h"

#include <string>
#include <windows.h>

namespace qv97::platform::win32 {

inline HANDLE HandleOf(const os::Descriptor& file) {
    return reinterpret_cast<HANDLE>(file.Get());
}

/// Every open of ours shares the file as POSIX files are shared: other runs may read it, and a
/// finished file may be renamed over it, while it is open.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

/// The kind and state of the open handle (a directory opened with FILE_FLAG_BACKUP_SEMANTICS
/// too); a reparse point counts as a link.
os::Error StatusOfHandle(HANDLE handle, os::EntryStatus& status);

/// Opens `path` for `access` with `disposition` and `flags` (CreateFileW) into `file`.
os::Error Open(const std::string& path, DWORD access, DWORD disposition, DWORD flags,
               os::Descriptor& file);

} // namespace qv97::platform::win32
