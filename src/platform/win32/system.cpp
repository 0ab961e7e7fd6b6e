/** @file system.cpp The process's small services on Windows. */
#include "platform/system.h"

#include "platform/win32/wide.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <sys/stat.h>
#include <windows.h>

namespace qv97::platform {

using win32::Narrow;
using win32::Wide;

std::string_view ProgramName() {
    static const std::string name = [] {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            const DWORD n =
                ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (n == 0) {
                return std::string("qv97");
            }
            if (n < path.size()) {
                path.resize(n);
                break;
            }
            path.resize(path.size() * 2);
        }
        std::wstring stem = path.substr(path.find_last_of(L"\\/") + 1);
        if (const std::size_t dot = stem.find_last_of(L'.'); dot != std::wstring::npos) {
            stem.resize(dot);
        }
        return Narrow(stem);
    }();
    return name;
}

std::string SystemWindowsDirectory() {
    std::wstring path(MAX_PATH + 1, L'\0');
    const UINT n = ::GetWindowsDirectoryW(path.data(), static_cast<UINT>(path.size()));
    if (n == 0 || n >= path.size()) {
        return {};
    }
    path.resize(n);
    return Narrow(path);
}

bool IsTerminal(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

int OpenFile(const std::string& path, int flags, bool followLinks) {
    if (followLinks) {
        return ::_wopen(Wide(path).c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    }
    // The entry itself, not what a reparse point at it leads to, and refused when it is one.
    HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD err = ::GetLastError();
        errno = err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(file, &info) == 0 ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        ::CloseHandle(file);
        errno = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EISDIR : ELOOP;
        return -1;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(file);
    }
    return fd;
}

int FlushDescriptor(int fd) {
    return ::_commit(fd) == 0 ? 0 : errno;
}

int FlushDirectory(const std::string& /*dir*/) {
    // NTFS journals its names as it changes them, and the replace that puts a file in place is
    // written through (MOVEFILE_WRITE_THROUGH): a directory has nothing to flush.
    return 0;
}

std::string TemporaryBase() {
    std::wstring path(MAX_PATH + 1, L'\0');
    const DWORD n = ::GetTempPathW(static_cast<DWORD>(path.size()), path.data());
    if (n == 0 || n >= path.size()) {
        return ".";
    }
    path.resize(n);
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) {
        path.pop_back();
    }
    return Narrow(path);
}

std::string MakePrivateDirectory(const std::string& base, std::string_view prefix) {
    // The user's temporary folder is the user's alone; a directory made in it inherits that.
    std::random_device random;
    constexpr int kTries = 100;
    constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < kTries; ++i) {
        std::string path = base;
        if (!path.empty() && path.back() != '\\' && path.back() != '/') {
            path += '\\';
        }
        path += prefix;
        for (int k = 0; k < 6; ++k) {
            path += kLetters[random() % kLetters.size()];
        }
        if (::CreateDirectoryW(Wide(path).c_str(), nullptr) != 0) {
            return path;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS) {
            return {};
        }
    }
    return {};
}

} // namespace qv97::platform
