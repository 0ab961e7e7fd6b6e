/** @file directories.cpp Directories on Windows: a handle with FILE_FLAG_BACKUP_SEMANTICS for
 * their state, FindFirstFileExW for their names, CreateDirectoryW. */
#include "platform/os/directories.h"

#include "platform/win32/error.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide.h"

namespace qv97::platform::os {

namespace {

/// `path` with a separator after it, for the names in it.
std::string Inside(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    const char last = path.back();
    return last == '/' || last == '\\' || last == ':' ? path : path + "\\";
}

} // namespace

Error OpenForListing(const std::string& path, Directory& dir) {
    Descriptor handle;
    if (const Error error = win32::Open(path.empty() ? "." : path, FILE_LIST_DIRECTORY,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, handle);
        error.Failed()) {
        return error;
    }
    EntryStatus status;
    win32::StatusOfHandle(win32::HandleOf(handle), status);
    if (status.kind != EntryKind::Directory) {
        return win32::ErrorOf(ERROR_DIRECTORY);
    }
    dir.handle = std::move(handle);
    dir.path = path;
    dir.readable = true;
    return {};
}

Error OpenForLookUp(const std::string& path, Directory& dir) {
    return OpenForListing(path, dir);
}

Error StateOf(const Directory& dir, FileState& state) {
    EntryStatus status;
    if (const Error error = win32::StatusOfHandle(win32::HandleOf(dir.handle), status);
        error.Failed()) {
        return error;
    }
    state = status.state;
    return {};
}

Error ReadNames(const Directory& dir, std::vector<std::string>& names) {
    WIN32_FIND_DATAW data{};
    HANDLE find =
        ::FindFirstFileExW(win32::Wide(Inside(dir.path) + "*").c_str(), FindExInfoBasic, &data,
                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD err = ::GetLastError();
        return err == ERROR_FILE_NOT_FOUND ? Error{} : win32::ErrorOf(err, win32::Use::Read);
    }
    do {
        const std::wstring_view name(data.cFileName);
        if (name != L"." && name != L"..") {
            names.push_back(win32::Narrow(name));
        }
    } while (::FindNextFileW(find, &data) != 0);
    const DWORD ended = ::GetLastError();
    ::FindClose(find);
    return ended == ERROR_NO_MORE_FILES ? Error{} : win32::ErrorOf(ended, win32::Use::Read);
}

Error HasEntry(const Directory& dir, const std::string& name, bool& there) {
    // The system finds the name without regard to case, as it opens it.
    there = ::GetFileAttributesW(win32::Wide(Inside(dir.path) + name).c_str()) !=
            INVALID_FILE_ATTRIBUTES;
    if (there) {
        return {};
    }
    const DWORD err = ::GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? Error{}
                                                                      : win32::ErrorOf(err);
}

Error FlushDirectory(const std::string& path) {
    // The names of a directory reach the disk as they change (a file is put in place written
    // through): the directory need only be there.
    const DWORD attributes = ::GetFileAttributesW(win32::Wide(path.empty() ? "." : path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return win32::LastError();
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Error{} : win32::ErrorOf(ERROR_DIRECTORY);
}

Error MakeDirectory(const std::string& path) {
    return ::CreateDirectoryW(win32::Wide(path).c_str(), nullptr) != 0 ? Error{}
                                                                       : win32::LastError();
}

} // namespace qv97::platform::os
