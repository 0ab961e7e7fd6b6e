/** @file files.cpp The file services on Windows: the system finds names without regard to case
 * itself, searches go through FindFirstFileExW, files are opened with CreateFileW (reparse points
 * refused where the Linux build refuses links) and put in place with MoveFileExW, written through.
 * Paths are taken as the host gives them (drive letters, backslashes or slashes, UNC names) in the
 * system's Windows code page and handed to the system in UTF-16. */
#include "platform/files.h"

#include "platform/win32/wide.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace qv97::platform {

using win32::Narrow;
using win32::Wide;

namespace {

/// The open(2) flag of the Linux build that refuses a link, for OpenRegularFile: here a reparse
/// point is refused (a bit the C library's open flags leave free).
constexpr int kOpenNoFollow = 0x10000000;
/// The error of an open that met a directory, which the system reports only as access denied.
constexpr int kIsDirectory = -2;

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldCase(x) == FoldCase(y);
           });
}

struct NameParts {
    std::string_view name;
    std::string_view ext;
};

NameParts SplitName(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {name, {}};
    }
    return {name.substr(0, dot), name.substr(dot + 1)};
}

/// One part of a DOS pattern against one part of a name, as in the fixed-width directory entries
/// of DOS: "?" takes any character or a blank past the end, "*" the rest.
bool MatchPart(std::string_view pattern, std::string_view name) {
    for (const char p : pattern) {
        if (p == '*') {
            return true;
        }
        if (p == '?') {
            if (!name.empty()) {
                name.remove_prefix(1);
            }
            continue;
        }
        if (name.empty() || FoldCase(p) != FoldCase(name.front())) {
            return false;
        }
        name.remove_prefix(1);
    }
    return name.empty();
}

/// MatchDosWildcard for a name without wildcards, of an entry the system found for it: the names
/// equal to it without regard to case as the system compares them (accented letters too), and
/// those that differ from it by a final dot alone; never a short 8.3 alias of a long name, which
/// the system's own look-up also finds.
bool MatchesPlainName(std::string_view pattern, std::string_view name) {
    if (name.size() == pattern.size()) {
        const std::wstring a = Wide(pattern);
        const std::wstring b = Wide(name);
        return EqualNoCase(name, pattern) ||
               ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                      static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
    }
    return (name.size() + 1 == pattern.size() || pattern.size() + 1 == name.size()) &&
           MatchDosWildcard(pattern, name);
}

/// Where the directory part of a normalised path ends: after its last separator, or after the
/// drive of "C:NAME"; 0 for a bare name.
std::size_t DirectoryPartLength(std::string_view path) {
    const auto slash = path.find_last_of("\\/");
    if (slash != std::string_view::npos) {
        return slash + 1;
    }
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

/// A path that names a root: "\", "C:", "C:\", "\\server\share" or "\\server\share\".
bool IsRoot(std::string_view path) {
    if (path == "\\" || (path.size() == 2 && path[1] == ':') ||
        (path.size() == 3 && path[1] == ':' && IsSeparator(path[2]))) {
        return true;
    }
    if (path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        const auto server = path.find_first_of("\\/", 2);
        const auto share = server == std::string_view::npos ? std::string_view::npos
                                                            : path.find_first_of("\\/", server + 1);
        return server != std::string_view::npos &&
               (share == std::string_view::npos || share + 1 == path.size());
    }
    return false;
}

DWORD Attributes(const std::string& path) {
    return ::GetFileAttributesW(Wide(path).c_str());
}

bool IsDirectory(const std::string& path) {
    const DWORD attributes = Attributes(path.empty() ? "." : path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

/// The status of a failed Win32 file call: most of the system's error numbers are the old
/// platform's own.
std::uint16_t StatusFromWin32(DWORD err) {
    switch (err) {
    case ERROR_SUCCESS:
        return status::kOk;
    case ERROR_FILE_NOT_FOUND:
        return status::kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_CANT_RESOLVE_FILENAME:
        return status::kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
        return status::kTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
    case ERROR_DIR_NOT_EMPTY:
    case ERROR_CURRENT_DIRECTORY:
        return status::kAccessDenied;
    case ERROR_INVALID_HANDLE:
        return status::kInvalidHandle;
    case ERROR_INVALID_ACCESS:
    case ERROR_INVALID_PARAMETER:
    case ERROR_NEGATIVE_SEEK:
        return status::kInvalidAccessCode;
    case ERROR_NOT_SAME_DEVICE:
        return status::kNotSameDevice;
    case ERROR_WRITE_PROTECT:
        return status::kWriteProtected;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
        return status::kDiskFull;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
        return status::kDriveNotReady;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return status::kInsufficientMemory;
    default:
        return status::kHardwareFailure;
    }
}

std::uint16_t ReadStatusFromWin32(DWORD err) {
    return err == ERROR_READ_FAULT || err == ERROR_CRC ? status::kDiskRead : StatusFromWin32(err);
}

std::uint16_t WriteStatusFromWin32(DWORD err) {
    return err == ERROR_WRITE_FAULT ? status::kDeviceWriteFault : StatusFromWin32(err);
}

HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

std::int64_t Ticks(const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime);
}

/// What tells the state of an open file: its volume and index, size and time of last write (the
/// seconds and nanoseconds of the 100-nanosecond ticks).
bool StateOf(HANDLE file, RegularOpen& state) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(file, &info) == 0) {
        return false;
    }
    constexpr std::int64_t kTicksPerSecond = 10'000'000;
    const std::int64_t ticks = Ticks(info.ftLastWriteTime);
    state.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                           info.nFileSizeLow);
    state.device = info.dwVolumeSerialNumber;
    state.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    state.seconds = ticks / kTicksPerSecond;
    state.nanoseconds = (ticks % kTicksPerSecond) * 100;
    return true;
}

/// Reads up to `bytes` at `offset`; the number read, 0 at the end of the file; false with `err`
/// set on a failure.
bool ReadAtOffset(HANDLE file, void* data, std::size_t bytes, std::int64_t offset, std::size_t& got,
                  DWORD& err) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    constexpr std::size_t kMaxChunk = 1u << 30;
    DWORD n = 0;
    got = 0;
    if (::ReadFile(file, data, static_cast<DWORD>(std::min(bytes, kMaxChunk)), &n, &at) == 0) {
        err = ::GetLastError();
        return err == ERROR_HANDLE_EOF; // at or past the end: nothing read
    }
    got = n;
    return true;
}

/// Writes up to `bytes` at `offset`; false with `err` set on a failure.
bool WriteAtOffset(HANDLE file, const void* data, std::size_t bytes, std::int64_t offset,
                   std::size_t& put, DWORD& err) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    constexpr std::size_t kMaxChunk = 1u << 30;
    DWORD n = 0;
    put = 0;
    if (::WriteFile(file, data, static_cast<DWORD>(std::min(bytes, kMaxChunk)), &n, &at) == 0) {
        err = ::GetLastError();
        return false;
    }
    put = n;
    return true;
}

/// One entry of a directory as FindFirstFileExW describes it.
DirEntry MakeEntry(const std::string& prefix, const WIN32_FIND_DATAW& data, bool describe) {
    DirEntry entry;
    entry.name = Narrow(data.cFileName);
    entry.path = prefix + entry.name;
    if (describe) {
        const bool reparse = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        entry.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.isPlainFile =
            !entry.isDirectory && !reparse && (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
        entry.size = entry.isDirectory ? 0
                                       : (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                             data.nFileSizeLow;
    }
    return entry;
}

} // namespace

std::uint16_t StatusFromErrno(int err) {
    switch (err) {
    case 0:
        return status::kOk;
    case ENOENT:
        return status::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return status::kPathNotFound;
    case EMFILE:
    case ENFILE:
        return status::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY:
        return status::kAccessDenied;
    case EBADF:
        return status::kInvalidHandle;
    case EINVAL:
        return status::kInvalidAccessCode;
    case EXDEV:
        return status::kNotSameDevice;
    case EROFS:
        return status::kWriteProtected;
    case ENOSPC:
    case EFBIG:
        return status::kDiskFull;
    case ENXIO:
    case ENODEV:
        return status::kDriveNotReady;
    case ENOMEM:
        return status::kInsufficientMemory;
    default:
        return status::kHardwareFailure;
    }
}

std::uint16_t ReadStatusFromErrno(int err) {
    return err == EIO ? status::kDiskRead : StatusFromErrno(err);
}

std::uint16_t WriteStatusFromErrno(int err) {
    return err == EIO ? status::kDeviceWriteFault : StatusFromErrno(err);
}

std::string NormalizePath(std::string_view dosPath) {
    // Backslashes, as the system writes them; a run of separators is one, except the two that
    // begin a UNC name ("\\server\share").
    std::string path;
    path.reserve(dosPath.size());
    for (std::size_t i = 0; i < dosPath.size(); ++i) {
        const char c = IsSeparator(dosPath[i]) ? '\\' : dosPath[i];
        if (c == '\\' && !path.empty() && path.back() == '\\' && path.size() > 1) {
            continue;
        }
        path.push_back(c);
    }
    return path;
}

std::string ResolvePath(std::string_view dosPath) {
    // The system finds each name without regard to the case of its letters.
    return NormalizePath(dosPath);
}

std::string DisplayPath(std::string_view dosPath) {
    const std::string given = NormalizePath(dosPath);
    const std::wstring wide = Wide(given.empty() ? "." : given);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) {
            return given;
        }
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(n + 1);
    }
    std::string shown = Narrow(full);
    while (shown.size() > 1 && shown.back() == '\\' && !IsRoot(shown)) {
        shown.pop_back();
    }
    return shown;
}

bool MatchDosWildcard(std::string_view pattern, std::string_view name) {
    const NameParts p = SplitName(pattern);
    const NameParts n = SplitName(name);
    return MatchPart(p.name, n.name) && MatchPart(p.ext, n.ext);
}

RegularOpen OpenRegularFile(const std::string& path, int flags, unsigned /*mode*/) {
    RegularOpen opened;
    const int access = flags & O_ACCMODE;
    DWORD desired = GENERIC_READ;
    if (access == O_WRONLY) {
        desired = GENERIC_WRITE;
    } else if (access == O_RDWR) {
        desired = GENERIC_READ | GENERIC_WRITE;
    }
    DWORD disposition = OPEN_EXISTING;
    if ((flags & O_CREAT) != 0) {
        if ((flags & O_EXCL) != 0) {
            disposition = CREATE_NEW;
        } else {
            disposition = (flags & O_TRUNC) != 0 ? CREATE_ALWAYS : OPEN_ALWAYS;
        }
    } else if ((flags & O_TRUNC) != 0) {
        disposition = TRUNCATE_EXISTING;
    }
    const bool noFollow = (flags & kOpenNoFollow) != 0;
    // Shared as POSIX files are: another run may read it, and a finished file may be renamed
    // over it, while it is open.
    HANDLE file = ::CreateFileW(
        Wide(path).c_str(), desired, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, disposition, FILE_ATTRIBUTE_NORMAL | (noFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0),
        nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        opened.error = static_cast<int>(::GetLastError());
        // A directory cannot be opened as a file: the system says only that access is denied.
        if (opened.error == ERROR_ACCESS_DENIED && IsDirectory(path)) {
            opened.error = kIsDirectory;
        }
        return opened;
    }
    const DWORD type = ::GetFileType(file);
    BY_HANDLE_FILE_INFORMATION info{};
    if (type != FILE_TYPE_DISK) {
        opened.notRegular = true; // a pipe, the console or a device such as NUL
    } else if (::GetFileInformationByHandle(file, &info) == 0) {
        opened.error = static_cast<int>(::GetLastError());
    } else if (noFollow && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        opened.error = ERROR_CANT_RESOLVE_FILENAME; // a link: refused, as on Linux
    } else if (StateOf(file, opened)) {
        const int crtFlags = (access == O_RDONLY ? _O_RDONLY : _O_RDWR) | _O_BINARY;
        opened.fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), crtFlags);
        if (opened.fd >= 0) {
            return opened;
        }
        opened.error = ERROR_TOO_MANY_OPEN_FILES;
    } else {
        opened.error = static_cast<int>(::GetLastError());
    }
    ::CloseHandle(file);
    return opened;
}

std::uint16_t StatusOfOpen(const RegularOpen& opened) {
    if (opened.notRegular) {
        return status::kNotAFile;
    }
    if (opened.error == kIsDirectory) {
        return status::kAccessDenied;
    }
    return StatusFromWin32(static_cast<DWORD>(opened.error));
}

PlainFileRead ReadBounded(const RegularOpen& opened, std::uint64_t maxBytes,
                          std::vector<std::uint8_t>& bytes, int& err) {
    bytes.clear();
    err = 0;
    if (static_cast<std::uint64_t>(opened.size) > maxBytes) {
        return PlainFileRead::TooLarge;
    }
    // Up to one byte past the size, in case the file grew after the open.
    const auto size = static_cast<std::size_t>(opened.size);
    bytes.resize(size + 1);
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t got = 0;
        DWORD failure = 0;
        if (!ReadAtOffset(HandleOf(opened.fd), bytes.data() + done, bytes.size() - done,
                          static_cast<std::int64_t>(done), got, failure)) {
            err = static_cast<int>(failure);
            bytes.clear();
            return PlainFileRead::Failed;
        }
        if (got == 0) {
            break;
        }
        done += got;
        if (done == size) {
            break;
        }
    }
    bytes.resize(done);
    if (done > maxBytes) {
        bytes.clear();
        return PlainFileRead::TooLarge;
    }
    return PlainFileRead::Read;
}

// ---------------------------------------------------------------------------------------------
// FileServices

FileServices::Operation::Operation(FileServices& files) : files_(files) {
    if (files_.operationDepth_++ == 0) {
        ++files_.operation_;
    }
}

FileServices::Operation::~Operation() {
    --files_.operationDepth_;
}

void FileServices::Interrupt() {
    // The system is asked at every look: nothing of a directory is kept between two of them.
}

std::uint16_t FileServices::IoResult() {
    const std::uint16_t taken = pending_;
    pending_ = status::kOk;
    return taken;
}

void FileServices::SetPending(std::uint16_t status) {
    if (pending_ == status::kOk) {
        pending_ = status;
    }
}

void FileServices::SetPendingForPath(int err, const std::string& /*path*/) {
    // The system tells a missing directory (3) from a missing file (2) itself.
    SetPending(StatusFromWin32(static_cast<DWORD>(err)));
}

void FileServices::SetPendingForOpen(const RegularOpen& opened, const std::string& /*path*/) {
    SetPending(StatusOfOpen(opened));
}

bool FileServices::Call() {
    ++faults.calls;
    if (faults.callsBeforeKill) {
        if (*faults.callsBeforeKill == 0) {
            ::TerminateProcess(::GetCurrentProcess(), 9); // as a power cut or a kill stops it
        }
        --*faults.callsBeforeKill;
    }
    if (faults.callsBeforeFailure) {
        if (*faults.callsBeforeFailure == 0) {
            if (faults.failOnce) {
                faults.callsBeforeFailure.reset();
            }
            SetPending(faults.failureStatus);
            return false;
        }
        --*faults.callsBeforeFailure;
    }
    return true;
}

std::size_t FileServices::AllowWrite(std::size_t bytes) {
    if (faults.writesBeforeFailure) {
        if (*faults.writesBeforeFailure == 0) {
            return 0;
        }
        --*faults.writesBeforeFailure;
    }
    if (faults.writeBudget) {
        const auto allowed =
            static_cast<std::size_t>(std::min<std::uint64_t>(bytes, *faults.writeBudget));
        *faults.writeBudget -= allowed;
        return allowed;
    }
    return bytes;
}

std::string FileServices::Resolve(std::string_view dosPath) {
    return NormalizePath(dosPath);
}

void FileServices::KnowDirectory(std::string_view /*dir*/, std::vector<std::string> /*names*/) {
    // The system finds each name itself, as fast as a known listing would.
}

std::vector<DirEntry> FileServices::FindFiles(std::string_view pattern) {
    return Find(pattern, true);
}

std::vector<DirEntry> FileServices::FindNames(std::string_view pattern) {
    return Find(pattern, false);
}

std::vector<DirEntry> FileServices::Find(std::string_view pattern, bool describe) {
    const Operation operation(*this);
    if (Blocked() || !Call()) {
        return {};
    }
    std::uint16_t found = status::kOk;
    std::vector<DirEntry> entries = Search(pattern, found, describe);
    SetPending(found);
    return entries;
}

std::vector<DirEntry> FileServices::Search(std::string_view pattern, std::uint16_t& found,
                                           bool describe) {
    found = status::kOk;
    std::vector<DirEntry> entries;
    std::string path = NormalizePath(pattern);
    // A trailing separator names the directory itself.
    while (path.size() > 1 && path.back() == '\\' && !IsRoot(path)) {
        path.pop_back();
    }
    if (path.empty()) {
        found = status::kFileNotFound;
        return entries;
    }
    if (IsRoot(path)) {
        if (!IsDirectory(path)) {
            found = status::kPathNotFound;
            return entries;
        }
        entries.push_back({path, path, true, false, 0});
        return entries;
    }
    const std::string dirPart = path.substr(0, DirectoryPartLength(path));
    const std::string namePattern = path.substr(dirPart.size());
    if (namePattern == "." || namePattern == "..") {
        if (!IsDirectory(path)) {
            found = status::kPathNotFound;
            return entries;
        }
        entries.push_back({namePattern, path, true, false, 0});
        return entries;
    }
    // A plain name is looked up by the system itself; a pattern is matched here against every
    // entry, with the DOS rules (the system's own wildcards also match the short 8.3 aliases).
    const bool plain = namePattern.find_first_of("?*") == std::string::npos;
    const std::wstring search = Wide(dirPart + (plain ? namePattern : "*"));
    WIN32_FIND_DATAW data{};
    HANDLE find = ::FindFirstFileExW(search.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD err = ::GetLastError();
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_NO_MORE_FILES) {
            found = dirPart.empty() || IsDirectory(dirPart) ? status::kFileNotFound
                                                            : status::kPathNotFound;
        } else {
            found = StatusFromWin32(err);
        }
        return entries;
    }
    do {
        const std::wstring_view name(data.cFileName);
        if (name == L"." || name == L"..") {
            continue;
        }
        const std::string narrow = Narrow(name);
        if (plain ? MatchesPlainName(namePattern, narrow) : MatchDosWildcard(namePattern, narrow)) {
            entries.push_back(MakeEntry(dirPart, data, describe));
        }
    } while (::FindNextFileW(find, &data) != 0);
    const DWORD ended = ::GetLastError();
    ::FindClose(find);
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    if (ended != ERROR_NO_MORE_FILES) {
        found = ReadStatusFromWin32(ended);
    } else if (entries.empty()) {
        found = status::kFileNotFound;
    }
    return entries;
}

bool FileServices::Exists(std::string_view dosPath) {
    const Operation operation(*this);
    bool found = false;
    if (Call()) {
        std::uint16_t ignored = status::kOk;
        found = !Search(dosPath, ignored, false).empty();
    }
    ClearPending();
    return found;
}

void FileServices::Erase(std::string_view dosPath) {
    const Operation operation(*this);
    if (Blocked() || !Call()) {
        return;
    }
    if (::DeleteFileW(Wide(Resolve(dosPath)).c_str()) == 0) {
        SetPendingForPath(static_cast<int>(::GetLastError()), {});
    }
}

void FileServices::Rename(std::string_view from, std::string_view to) {
    const Operation operation(*this);
    if (Blocked() || !Call()) {
        return;
    }
    // An existing target is not replaced; a change of case of the entry's own name is a rename
    // to itself, which the system makes.
    if (::MoveFileExW(Wide(Resolve(from)).c_str(), Wide(Resolve(to)).c_str(), 0) == 0) {
        SetPendingForPath(static_cast<int>(::GetLastError()), {});
    }
}

void FileServices::Replace(std::string_view from, std::string_view to) {
    const Operation operation(*this);
    if (Blocked() || !Call()) {
        return;
    }
    // In one step, and on the disk before the call returns.
    if (::MoveFileExW(Wide(Resolve(from)).c_str(), Wide(Resolve(to)).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        SetPendingForPath(static_cast<int>(::GetLastError()), {});
    }
}

void FileServices::Link(std::string_view from, std::string_view to) {
    const Operation operation(*this);
    if (Blocked() || !Call()) {
        return;
    }
    if (::CreateHardLinkW(Wide(Resolve(to)).c_str(), Wide(Resolve(from)).c_str(), nullptr) == 0) {
        SetPendingForPath(static_cast<int>(::GetLastError()), {});
    }
}

void FileServices::OnTwoNames(std::string_view /*from*/, std::string_view /*to*/,
                              int (* /*operation*/)(const char*, const char*)) {
    // Replace and Link call the system themselves.
}

void FileServices::SyncDirectory(std::string_view dosPath) {
    const Operation operation(*this);
    if (Blocked() || !Call()) {
        return;
    }
    std::string path = Resolve(dosPath);
    if (path.empty()) {
        path = ".";
    }
    if (deferDirectorySyncs) {
        if (std::find(deferredSyncs.begin(), deferredSyncs.end(), path) == deferredSyncs.end()) {
            deferredSyncs.push_back(path);
        }
        return;
    }
    // The names of a directory reach the disk as they change (the replace is written through):
    // the directory need only be there.
    const DWORD attributes = Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        SetPendingForPath(static_cast<int>(::GetLastError()), path);
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        SetPending(status::kPathNotFound);
    }
}

void FileServices::MakeDirectory(std::string_view dosPath) {
    const Operation operation(*this);
    if (Blocked() || !Call()) {
        return;
    }
    if (::CreateDirectoryW(Wide(Resolve(dosPath)).c_str(), nullptr) == 0) {
        SetPendingForPath(static_cast<int>(::GetLastError()), {});
    }
}

PlainFileRead FileServices::ReadPlainFile(std::string_view dosPath, std::uint64_t maxBytes,
                                          std::vector<std::uint8_t>& bytes) {
    return ReadWholeFile(dosPath, maxBytes, bytes, false);
}

PlainFileRead FileServices::ReadSmallFile(std::string_view dosPath, std::uint64_t maxBytes,
                                          std::vector<std::uint8_t>& bytes) {
    return ReadWholeFile(dosPath, maxBytes, bytes, true);
}

PlainFileRead FileServices::ReadWholeFile(std::string_view dosPath, std::uint64_t maxBytes,
                                          std::vector<std::uint8_t>& bytes, bool followLinks) {
    const Operation operation(*this);
    bytes.clear();
    if (Blocked() || !Call()) {
        return PlainFileRead::Failed;
    }
    const std::string path = Resolve(dosPath);
    const RegularOpen opened = OpenRegularFile(path, O_RDONLY | (followLinks ? 0 : kOpenNoFollow));
    if (opened.fd < 0) {
        if (!followLinks && (opened.notRegular || opened.error == ERROR_CANT_RESOLVE_FILENAME ||
                             opened.error == kIsDirectory)) {
            return PlainFileRead::NotPlain;
        }
        SetPendingForOpen(opened, path);
        return PlainFileRead::Failed;
    }
    int err = 0;
    const PlainFileRead outcome = ReadBounded(opened, maxBytes, bytes, err);
    ::_close(opened.fd);
    if (outcome == PlainFileRead::Failed) {
        SetPending(ReadStatusFromWin32(static_cast<DWORD>(err)));
    }
    return outcome;
}

std::optional<std::string> FileServices::ReadFirstLine(std::string_view dosPath,
                                                       std::size_t maxLength) {
    if (Blocked()) {
        return std::nullopt;
    }
    BinaryFile file(*this, 1);
    file.Assign(dosPath);
    file.Reset();
    std::string line;
    bool ended = false;
    char buffer[512];
    while (!ended && !Blocked()) {
        const std::size_t count = file.BlockRead(buffer, sizeof buffer);
        for (std::size_t i = 0; i < count && !ended; ++i) {
            const char c = buffer[i];
            ended = c == '\r' || c == '\n' || c == '\x1A' || line.size() == maxLength;
            if (!ended) {
                line.push_back(c);
            }
        }
        ended = ended || count < sizeof buffer;
    }
    file.Close();
    if (Blocked()) {
        return std::nullopt;
    }
    return line;
}

std::string FileServices::CurrentDirectory() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (n == 0) {
            return ".";
        }
        if (n < buffer.size()) {
            buffer.resize(n);
            return Narrow(buffer);
        }
        buffer.resize(n);
    }
}

// ---------------------------------------------------------------------------------------------
// BinaryFile

BinaryFile::BinaryFile(FileServices& files, std::size_t recordSize)
    : files_(files), recordSize_(recordSize == 0 ? 1 : recordSize) {}

BinaryFile::~BinaryFile() {
    Release();
}

void BinaryFile::Assign(std::string_view dosPath) {
    name_ = std::string(dosPath);
}

void BinaryFile::Release() {
    if (fd_ >= 0) {
        ::_close(fd_);
        fd_ = -1;
    }
}

bool BinaryFile::Usable() {
    if (files_.Blocked()) {
        return false;
    }
    if (fd_ < 0) {
        files_.SetPending(status::kFileNotOpen);
        return false;
    }
    return files_.Call();
}

void BinaryFile::Open(int flags) {
    const FileServices::Operation operation(files_);
    if (files_.Blocked() || !files_.Call()) {
        return;
    }
    if (name_.empty()) {
        files_.SetPending(status::kFileNotAssigned);
        return;
    }
    Release();
    std::string path = files_.Resolve(name_);
    RegularOpen opened = OpenRegularFile(path, flags);
    if (opened.fd < 0) {
        // A directory, a pipe or a device is refused (status 5, 163) before anything is read.
        files_.SetPendingForOpen(opened, path);
        return;
    }
    fd_ = opened.fd;
    readOnly_ = (flags & O_ACCMODE) == O_RDONLY;
    position_ = 0;
    sizeAtOpen_ = -1;
    if (readOnly_) {
        sizeAtOpen_ = opened.size;
        openedPath_ = std::move(path);
        device_ = opened.device;
        inode_ = opened.inode;
        seconds_ = opened.seconds;
        nanoseconds_ = opened.nanoseconds;
    }
}

bool BinaryFile::Unchanged() const {
    if (fd_ < 0 || sizeAtOpen_ < 0) {
        return false;
    }
    HANDLE file = ::CreateFileW(Wide(openedPath_).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    RegularOpen now;
    const bool known = StateOf(file, now);
    ::CloseHandle(file);
    return known && now.device == device_ && now.inode == inode_ && now.size == sizeAtOpen_ &&
           now.seconds == seconds_ && now.nanoseconds == nanoseconds_;
}

void BinaryFile::Reset(bool readOnly) {
    Open(readOnly ? O_RDONLY : O_RDWR);
}

void BinaryFile::Rewrite() {
    Open(O_RDWR | O_CREAT | O_TRUNC);
}

void BinaryFile::CreateNew() {
    Open(O_RDWR | O_CREAT | O_EXCL);
}

void BinaryFile::Close() {
    if (fd_ < 0) {
        files_.SetPending(status::kFileNotOpen);
        return;
    }
    if (!files_.Call()) {
        Release(); // a failed close still releases the file
        return;
    }
    const int rc = ::_close(fd_);
    fd_ = -1;
    if (rc != 0) {
        files_.SetPending(status::kDeviceWriteFault);
    }
}

std::size_t BinaryFile::ReadBytes(void* data, std::size_t bytes, std::optional<std::int64_t> at) {
    auto* out = static_cast<char*>(data);
    const std::int64_t start = at ? *at : position_;
    std::size_t done = 0;
    while (done < bytes) {
        std::size_t got = 0;
        DWORD err = 0;
        if (!ReadAtOffset(HandleOf(fd_), out + done, bytes - done,
                          start + static_cast<std::int64_t>(done), got, err)) {
            files_.SetPending(ReadStatusFromWin32(err));
            break;
        }
        if (got == 0) {
            break;
        }
        done += got;
        // A read short at the size the file had when it was opened has met its end.
        if (done < bytes && sizeAtOpen_ >= 0 &&
            start + static_cast<std::int64_t>(done) == sizeAtOpen_) {
            break;
        }
    }
    if (!at) {
        position_ += static_cast<std::int64_t>(done);
    }
    return done;
}

std::size_t BinaryFile::WriteBytes(const void* data, std::size_t bytes) {
    const std::size_t allowed = files_.AllowWrite(bytes);
    const std::size_t done = WriteAllowed(data, allowed);
    if (done == allowed && done < bytes) {
        files_.SetPending(status::kDiskFull);
    }
    return done;
}

std::size_t BinaryFile::WriteAllowed(const void* data, std::size_t bytes) {
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < bytes) {
        std::size_t put = 0;
        DWORD err = 0;
        if (!WriteAtOffset(HandleOf(fd_), in + done, bytes - done,
                           position_ + static_cast<std::int64_t>(done), put, err)) {
            files_.SetPending(WriteStatusFromWin32(err));
            break;
        }
        if (put == 0) {
            files_.SetPending(status::kDiskFull);
            break;
        }
        done += put;
    }
    position_ += static_cast<std::int64_t>(done);
    return done;
}

bool BinaryFile::Read(void* record) {
    if (!Usable()) {
        return false;
    }
    if (ReadBytes(record, recordSize_) < recordSize_) {
        files_.SetPending(status::kDiskRead);
        return false;
    }
    return true;
}

bool BinaryFile::ReadAt(std::int64_t record, void* out) {
    if (!Usable()) {
        return false;
    }
    std::int64_t offset = 0;
    if (record < 0 ||
        __builtin_mul_overflow(record, static_cast<std::int64_t>(recordSize_), &offset)) {
        files_.SetPending(StatusFromErrno(EINVAL));
        return false;
    }
    if (ReadBytes(out, recordSize_, offset) < recordSize_) {
        files_.SetPending(status::kDiskRead);
        return false;
    }
    return true;
}

void BinaryFile::Write(const void* record) {
    WriteRecords(record, 1);
}

void BinaryFile::WriteRecords(const void* records, std::size_t count) {
    std::size_t allowed = 0;
    bool cut = false;
    for (std::size_t i = 0; i < count && !cut; ++i) {
        if (!Usable()) {
            break;
        }
        if (readOnly_) {
            files_.SetPending(status::kFileNotOpenForOutput);
            break;
        }
        const std::size_t granted = files_.AllowWrite(recordSize_);
        allowed += granted;
        cut = granted < recordSize_;
    }
    if (allowed == 0 && !cut) {
        return;
    }
    const std::size_t done = WriteAllowed(records, allowed);
    if (cut && done == allowed) {
        files_.SetPending(status::kDiskFull);
    }
}

std::size_t BinaryFile::BlockRead(void* buffer, std::size_t count) {
    std::size_t bytes = 0;
    if (!Usable() || count == 0) {
        return 0;
    }
    if (__builtin_mul_overflow(count, recordSize_, &bytes)) {
        files_.SetPending(StatusFromErrno(EINVAL));
        return 0;
    }
    const std::size_t done = ReadBytes(buffer, bytes);
    // The position stays on the record after the last whole one.
    position_ -= static_cast<std::int64_t>(done % recordSize_);
    return done / recordSize_;
}

std::size_t BinaryFile::BlockWrite(const void* buffer, std::size_t count) {
    std::size_t bytes = 0;
    if (!Usable() || count == 0) {
        return 0;
    }
    if (readOnly_) {
        files_.SetPending(status::kFileNotOpenForOutput);
        return 0;
    }
    if (__builtin_mul_overflow(count, recordSize_, &bytes)) {
        files_.SetPending(StatusFromErrno(EINVAL));
        return 0;
    }
    return WriteBytes(buffer, bytes) / recordSize_;
}

void BinaryFile::Seek(std::int64_t record) {
    if (!Usable()) {
        return;
    }
    std::int64_t offset = 0;
    if (record < 0 ||
        __builtin_mul_overflow(record, static_cast<std::int64_t>(recordSize_), &offset)) {
        files_.SetPending(StatusFromErrno(EINVAL));
        return;
    }
    position_ = offset; // every read and write says where it goes
}

std::int64_t BinaryFile::FilePos() {
    if (!Usable()) {
        return 0;
    }
    return position_ / static_cast<std::int64_t>(recordSize_);
}

std::int64_t BinaryFile::FileSize() {
    if (!Usable()) {
        return 0;
    }
    const std::int64_t size = Size();
    return size < 0 ? 0 : size / static_cast<std::int64_t>(recordSize_);
}

std::int64_t BinaryFile::Size() {
    if (sizeAtOpen_ >= 0) {
        return sizeAtOpen_;
    }
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(HandleOf(fd_), &size) == 0) {
        files_.SetPending(StatusFromWin32(::GetLastError()));
        return -1;
    }
    return size.QuadPart;
}

bool BinaryFile::Eof() {
    if (!Usable()) {
        return true;
    }
    const std::int64_t size = Size();
    return size < 0 || position_ >= size;
}

void BinaryFile::SeekEnd() {
    if (!Usable()) {
        return;
    }
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(HandleOf(fd_), &size) == 0) {
        files_.SetPending(StatusFromWin32(::GetLastError()));
        return;
    }
    position_ = size.QuadPart;
}

void BinaryFile::Flush() {
    if (!Usable()) {
        return;
    }
    if (::FlushFileBuffers(HandleOf(fd_)) == 0) {
        files_.SetPending(WriteStatusFromWin32(::GetLastError()));
    }
}

} // namespace qv97::platform
