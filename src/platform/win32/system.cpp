/** @file system.cpp The process's small services on Windows. */
#include "platform/system.h"

#include "platform/os/file_io.h"
#include "platform/os/locks.h"
#include "platform/private_directories.h"
#include "platform/win32/wide.h"

#include <cerrno>
#include <filesystem>
#include <io.h>
#include <random>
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

std::filesystem::path PathOf(std::string_view text) {
    return {Wide(text)};
}

std::string TextOf(const std::filesystem::path& path) {
    return Narrow(path.native());
}

std::tm LocalTime(std::time_t time) {
    std::tm local{};
    ::localtime_s(&local, &time);
    return local;
}

bool IsTerminal(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

std::uint64_t AvailableMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return ::GlobalMemoryStatusEx(&status) != 0 ? status.ullAvailPhys : 0;
}

std::string WhyNotWritable(const std::string& dir) {
    // The folder's rights are the system's to check when a file is made; a missing folder, a
    // file in its place or a read-only folder is told now.
    const DWORD attributes = ::GetFileAttributesW(Wide(dir.empty() ? "." : dir).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return "the folder cannot be found";
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return "it is not a folder";
    }
    return {};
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

namespace {
/// Removes the directory `dir` with everything in it, never through a link: a reparse point in
/// it (a symbolic link, a junction) stays where it is, and so do the directories that hold it,
/// since removing the point itself is not sure to spare what it leads to (Wine removes a Unix
/// link's target). What cannot be removed stays.
void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW data{};
    HANDLE find = ::FindFirstFileExW((dir + L"\\*").c_str(), FindExInfoBasic, &data,
                                     FindExSearchNameMatch, nullptr, 0);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring_view name(data.cFileName);
            const DWORD attributes = data.dwFileAttributes;
            if (name == L"." || name == L".." || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
                continue;
            }
            const std::wstring path = dir + L"\\" + data.cFileName;
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveTree(path);
                continue;
            }
            if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
                ::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
            }
            ::DeleteFileW(path.c_str());
        } while (::FindNextFileW(find, &data) != 0);
        ::FindClose(find);
    }
    ::RemoveDirectoryW(dir.c_str());
}

/// Opens the mark of the private directory `dir` with no sharing at all: held so, it tells every
/// other batch that the directory is in use.
HANDLE OpenMark(const std::string& dir, DWORD disposition) {
    return ::CreateFileW(Wide(dir + "\\" + kOwnerMark).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                         nullptr, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                         nullptr);
}
} // namespace

PrivateDirectoryLock::~PrivateDirectoryLock() {
    Release();
}

void PrivateDirectoryLock::Release() {
    if (handle_ != -1) {
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
        handle_ = -1;
    }
}

bool PrivateDirectoryLock::Take(const std::string& dir) {
    Release();
    const DWORD attributes = ::GetFileAttributesW(Wide(dir).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return false;
    }
    HANDLE mark = OpenMark(dir, CREATE_NEW);
    if (mark == INVALID_HANDLE_VALUE) {
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(mark);
    return true;
}

void PrivateDirectoryLock::RemoveWithDirectory(const std::string& dir) {
    Release(); // an open mark would keep the directory
    RemoveTree(Wide(dir));
}

void SweepPrivateDirectories(const std::string& base, std::string_view prefix) {
    // The user's temporary folder is the user's alone: what is in it is this user's.
    for (const std::string& name : PrivateDirectoryNames(base, prefix)) {
        const std::string path = base + "\\" + name;
        const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            continue;
        }
        // A mark that opens is no batch's any more; a mark held open is its running batch's.
        HANDLE mark = OpenMark(path, OPEN_EXISTING);
        if (mark == INVALID_HANDLE_VALUE) {
            continue;
        }
        ::CloseHandle(mark);
        RemoveTree(Wide(path));
    }
}

void SweepLeftOutputs(const std::string& path, std::string_view mark) {
    const std::filesystem::path output(Wide(path));
    const std::string dir = output.has_parent_path() ? Narrow(output.parent_path().wstring()) : ".";
    const std::string prefix = Narrow(output.filename().wstring()) + std::string(mark);
    // A file the user may not delete stays where it is.
    for (const std::string& name : PrivateDirectoryNames(dir, prefix)) {
        const std::string part = dir + "\\" + name;
        const DWORD attributes = ::GetFileAttributesW(Wide(part).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES ||
            (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
            continue;
        }
        // A lock that this sweep takes is no running batch's; a batch making a new file never
        // takes an existing name.
        os::Descriptor file;
        os::FileState state;
        bool held = false;
        if (os::OpenRegularFile(
                part, {os::Access::ReadWrite, os::Disposition::Existing, false, false}, file, state)
                .Failed() ||
            os::TryLock(file, held).Failed() || !held) {
            continue;
        }
        file.Reset();
        ::DeleteFileW(Wide(part).c_str());
    }
}

} // namespace qv97::platform
