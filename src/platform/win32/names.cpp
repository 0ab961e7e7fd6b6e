/** @file names.cpp Names on Windows: the entry a name leads to, DeleteFileW, MoveFileExW (written
 * through when it replaces), CreateHardLinkW, GetFinalPathNameByHandleW, GetCurrentDirectoryW. */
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
    if (const Error error = win32::StatusOfHandle(win32::HandleOf(entry), status);
        error.Failed() || follow == Follow::Link) {
        return error;
    }
    // The entry's attributes by its name tell a reparse point as its handle does; Wine tells
    // a Unix link to a directory by its name alone.
    const DWORD attributes = ::GetFileAttributesW(win32::Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        status.kind = EntryKind::Link;
    }
    return {};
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

Error RealPath(const std::string& path, std::string& real) {
    // The entry the name leads to, through every link and junction; a directory is opened too.
    Descriptor entry;
    if (const Error error = win32::Open(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, entry);
        error.Failed()) {
        return error;
    }
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(win32::HandleOf(entry), buffer.data(),
                                                    static_cast<DWORD>(buffer.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) {
            return win32::LastError();
        }
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(n);
    }
    // The system's long-path form, "\\?\C:\..." or "\\?\UNC\server\share\...", as a path is
    // written.
    constexpr std::wstring_view kUnc = L"\\\\?\\UNC\\";
    constexpr std::wstring_view kLong = L"\\\\?\\";
    if (buffer.starts_with(kUnc)) {
        buffer.replace(0, kUnc.size(), L"\\\\");
    } else if (buffer.starts_with(kLong)) {
        buffer.erase(0, kLong.size());
    }
    real = win32::Narrow(buffer);
    return {};
}

Error ChangeDirectory(const std::string& path) {
    return ::SetCurrentDirectoryW(win32::Wide(path).c_str()) != 0 ? Error{} : win32::LastError();
}

std::string_view PathSeparators() {
    return "\\/";
}

bool NamesIgnoreCase() {
    return true;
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
