/** @file file_io.cpp Open files on Windows: CreateFileW, ReadFile, WriteFile, SetFilePointerEx,
 * FlushFileBuffers. Paths in the system's Windows code page go to the system in UTF-16. */
#include "platform/os/file_io.h"

#include "platform/win32/error.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide.h"

#include <algorithm>
#include <utility>

namespace qv97::platform {

namespace win32 {

// It returns no error even when the query fails: such a handle gets the kind Other and an empty
// state, so callers have to judge by `status.kind`.
os::Error StatusOfHandle(HANDLE handle, os::EntryStatus& status) {
    const DWORD type = ::GetFileType(handle);
    BY_HANDLE_FILE_INFORMATION info{};
    if (type != FILE_TYPE_DISK || ::GetFileInformationByHandle(handle, &info) == 0) {
        // A pipe, the console or a device such as NUL.
        status = {};
        status.kind = os::EntryKind::Other;
        return {};
    }
    const DWORD attributes = info.dwFileAttributes;
    // Tested before the directory bit, since a junction or a directory link carries both and has
    // to count as a link.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        status.kind = os::EntryKind::Link;
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        status.kind = os::EntryKind::Directory;
    } else {
        status.kind = os::EntryKind::PlainFile;
    }
    // File times count steps of 100 nanoseconds from 1601, so these seconds compare with each
    // other but not with Unix times. 25,000,003 ticks become 2 seconds and 500,000,300
    // nanoseconds.
    constexpr std::int64_t kTicksPerSecond = 10'000'000;
    const auto ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
        info.ftLastWriteTime.dwLowDateTime);
    status.state.device = info.dwVolumeSerialNumber;
    // The index identifies a file only within its volume, so compare it together with `device`.
    status.state.inode =
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    status.state.size = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    status.state.seconds = ticks / kTicksPerSecond;
    status.state.nanoseconds = (ticks % kTicksPerSecond) * 100;
    return {};
}

// Opens any kind of entry the flags allow; a directory needs FILE_FLAG_BACKUP_SEMANTICS. `file` is
// assigned only on success.
os::Error Open(const std::string& path, DWORD access, DWORD disposition, DWORD flags,
               os::Descriptor& file) {
    // Not inherited by a program started later: no SECURITY_ATTRIBUTES asks for it.
    HANDLE handle = ::CreateFileW(Wide(path).c_str(), access, kShareAll, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null.
    if (handle == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    file = os::Descriptor(reinterpret_cast<os::Descriptor::Native>(handle));
    return {};
}

} // namespace win32

namespace os {

using win32::HandleOf;

// Drops the result of the close; a caller that has to know whether it failed uses Close.
void Descriptor::Reset() noexcept {
    if (native_ != kClosed) {
        ::CloseHandle(reinterpret_cast<HANDLE>(native_));
        // Marks the handle as gone, so that a second call cannot close a number the system has
        // since given to another object.
        native_ = kClosed;
    }
}

Error Descriptor::Close() {
    if (native_ == kClosed) {
        return {};
    }
    const BOOL closed = ::CloseHandle(reinterpret_cast<HANDLE>(native_));
    // Marked closed even when CloseHandle failed, so the close is never tried twice.
    native_ = kClosed;
    return closed != 0 ? Error{} : win32::LastError(win32::Use::Write);
}

// Any access other than Read opens for both reading and writing. `file` is left alone until every
// check has passed.
Error OpenFile(const std::string& path, const OpenMode& mode, Descriptor& file) {
    const DWORD access =
        mode.access == Access::Read ? GENERIC_READ : (GENERIC_READ | GENERIC_WRITE);
    DWORD disposition = OPEN_EXISTING;
    switch (mode.disposition) {
    case Disposition::Existing:
        break;
    case Disposition::CreateOrTruncate:
        disposition = CREATE_ALWAYS;
        break;
    case Disposition::CreateNew:
        disposition = CREATE_NEW;
        break;
    case Disposition::OpenOrCreate:
        // Unlike CREATE_ALWAYS, this keeps the contents of a file that exists.
        disposition = OPEN_ALWAYS;
        break;
    }
    // The entry itself when a link is not to be followed, refused when it is a reparse point.
    const DWORD flags = mode.followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT;
    Descriptor opened;
    if (const Error error = win32::Open(path, access, disposition, flags, opened); error.Failed()) {
        return error;
    }
    if (!mode.followLink) {
        EntryStatus status;
        win32::StatusOfHandle(HandleOf(opened), status);
        // The handle is on the link itself here, not on its target. ErrorOf turns the number below
        // into Failure::Link with the status kPathNotFound.
        if (status.kind == EntryKind::Link) {
            return win32::ErrorOf(ERROR_CANT_RESOLVE_FILENAME);
        }
    }
    file = std::move(opened);
    return {};
}

// Narrows OpenFile to plain files on disk; `file` and `state` are both set on success and both
// untouched otherwise.
Error OpenRegularFile(const std::string& path, const OpenMode& mode, Descriptor& file,
                      FileState& state) {
    Descriptor opened;
    if (const Error error = OpenFile(path, mode, opened); error.Failed()) {
        // A directory is not opened as a file: the system says only that access is denied,
        // and the entry tells why.
        const DWORD attributes = error.native == ERROR_ACCESS_DENIED
                                     ? ::GetFileAttributesW(win32::Wide(path).c_str())
                                     : INVALID_FILE_ATTRIBUTES;
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            // Only the failure changes; the status and the native number stay those of the refused
            // open.
            return {Failure::Directory, error.status, error.native};
        }
        return error;
    }
    EntryStatus status;
    if (const Error error = StateOf(opened, status); error.Failed()) {
        return error;
    }
    // For a directory that did open; the result equals the one given above for a refused one.
    if (status.kind == EntryKind::Directory) {
        return {Failure::Directory, status::kAccessDenied, ERROR_ACCESS_DENIED};
    }
    // Pipes, the console and devices end here. The native number 0 makes Describe say "not a
    // regular file".
    if (status.kind != EntryKind::PlainFile) {
        return {Failure::NotAFile, status::kNotAFile, 0};
    }
    file = std::move(opened);
    state = status.state;
    return {};
}

Error StateOf(const Descriptor& file, EntryStatus& status) {
    return win32::StatusOfHandle(HandleOf(file), status);
}

namespace {
// ReadFile and WriteFile take a 32-bit length, and a plain cast would turn 4 GiB into 0. A request
// for 3 GiB moves at most 1 GiB, so callers have to loop.
constexpr std::size_t kMaxChunk = 1u << 30;

DWORD Chunk(std::size_t bytes) {
    return static_cast<DWORD>(std::min(bytes, kMaxChunk));
}
} // namespace

// No error with `got` at 0 means the end of the data, if `bytes` was not 0. A pipe whose writer
// has closed reports ERROR_BROKEN_PIPE, which counts as an end too.
Error ReadSome(const Descriptor& file, void* data, std::size_t bytes, std::size_t& got) {
    DWORD n = 0;
    got = 0;
    if (::ReadFile(HandleOf(file), data, Chunk(bytes), &n, nullptr) == 0) {
        const DWORD err = ::GetLastError();
        return err == ERROR_HANDLE_EOF || err == ERROR_BROKEN_PIPE
                   ? Error{}
                   : win32::ErrorOf(err, win32::Use::Read);
    }
    got = n;
    return {};
}

// The position moves during the call, so nothing else may use the same handle's position
// meanwhile.
Error ReadSomeAt(const Descriptor& file, void* data, std::size_t bytes, std::int64_t offset,
                 std::size_t& got) {
    // A read at an offset moves the position of a handle opened for plain reads: it is put back.
    std::int64_t position = 0;
    if (const Error error = Seek(file, 0, From::Current, position); error.Failed()) {
        return error;
    }
    OVERLAPPED at{};
    // The offset is split into two 32-bit halves: 5 GiB, 0x140000000, gives Offset 0x40000000 and
    // OffsetHigh 1.
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    DWORD n = 0;
    got = 0;
    Error result;
    if (::ReadFile(HandleOf(file), data, Chunk(bytes), &n, &at) == 0) {
        const DWORD err = ::GetLastError();
        // With an explicit offset, a read at or past the end fails with this error instead of
        // succeeding with 0 bytes; it becomes `got` 0 and no error.
        if (err != ERROR_HANDLE_EOF) {
            result = win32::ErrorOf(err, win32::Use::Read);
        }
    } else {
        got = n;
    }
    std::int64_t ignored = 0;
    // Done after a failed read as well; its error is already in `result`, so this call cannot
    // disturb it.
    Seek(file, position, From::Start, ignored);
    return result;
}

// May write less than asked: the caller goes on from `put`.
Error WriteSome(const Descriptor& file, const void* data, std::size_t bytes, std::size_t& put) {
    DWORD n = 0;
    put = 0;
    if (::WriteFile(HandleOf(file), data, Chunk(bytes), &n, nullptr) == 0) {
        return win32::LastError(win32::Use::Write);
    }
    put = n;
    return {};
}

// A distance of 0 from Current only reports the position, as ReadSomeAt uses it. `at` is set on
// success only.
Error Seek(const Descriptor& file, std::int64_t offset, From from, std::int64_t& at) {
    const DWORD method = from == From::Start     ? FILE_BEGIN
                         : from == From::Current ? FILE_CURRENT
                                                 : FILE_END;
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    LARGE_INTEGER to{};
    if (::SetFilePointerEx(HandleOf(file), distance, &to, method) == 0) {
        return win32::LastError();
    }
    at = to.QuadPart;
    return {};
}

Error Flush(const Descriptor& file) {
    // A pipe or a device has nothing to flush.
    if (::GetFileType(HandleOf(file)) != FILE_TYPE_DISK) {
        return {};
    }
    // The system wants write access for this, so a handle opened with Access::Read gets an access
    // error.
    if (::FlushFileBuffers(HandleOf(file)) == 0) {
        return win32::LastError(win32::Use::Write);
    }
    return {};
}

} // namespace os

} // namespace qv97::platform
