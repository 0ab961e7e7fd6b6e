/** @file names.cpp Names on Windows: the entry a name leads to, DeleteFileW, MoveFileExW (written
 * through when it replaces), CreateHardLinkW, GetCurrentDirectoryW. */
#include "platform/os/names.h"

#include "platform/win32/error.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide.h"

namespace qv97::platform::os {

Error StatusOf(const std::string& path, Follow follow, EntryStatus& status) {
    Descriptor entry;
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (follow == Follow::No ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    if (const Error error = win32::Open(path, 0, OPEN_EXISTING, flags, entry); error.Failed()) {
        return error;
    }
    return win32::StatusOfHandle(win32::HandleOf(entry), status);
}

bool Exists(const std::string& path) {
    // The attributes of the entry itself: a reparse point that leads nowhere is there.
    return ::GetFileAttributesW(win32::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

Error RemoveFile(const std::string& path) {
    return ::DeleteFileW(win32::Wide(path).c_str()) != 0 ? Error{} : win32::LastError();
}

Error RenameNoReplace(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING an existing target is refused in the same step; a
    // change of case of the entry's own name is made.
    return ::MoveFileExW(win32::Wide(from).c_str(), win32::Wide(to).c_str(), 0) != 0
               ? Error{}
               : win32::LastError();
}

Error RenameReplace(const std::string& from, const std::string& to) {
    return ::MoveFileExW(win32::Wide(from).c_str(), win32::Wide(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0
               ? Error{}
               : win32::LastError();
}

Error MakeLink(const std::string& from, const std::string& to) {
    return ::CreateHardLinkW(win32::Wide(to).c_str(), win32::Wide(from).c_str(), nullptr) != 0
               ? Error{}
               : win32::LastError();
}

std::string CurrentDirectory() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (n == 0) {
            return ".";
        }
        if (n < buffer.size()) {
            buffer.resize(n);
            return win32::Narrow(buffer);
        }
        buffer.resize(n);
    }
}

} // namespace qv97::platform::os
