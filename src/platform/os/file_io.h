/** @file file_io.h The operating system's service of open files: opening one by name, reading,
 * writing, moving in it and flushing it. Each call is one call of the system (an interrupted one
 * is made again); the file layer above loops and keeps the pending status. A back end maps them
 * onto its system's calls: POSIX open, read, pread, write, lseek and fsync (platform/posix/);
 * Win32 CreateFileW, ReadFile (with an OVERLAPPED offset for ReadSomeAt), WriteFile,
 * SetFilePointerEx, FlushFileBuffers and GetFileType for OpenRegularFile. */
#pragma once

#include "platform/os/descriptor.h"
#include "platform/os/error.h"
#include "platform/os/file_state.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qv97::platform::os {

enum class Access : std::uint8_t { Read, ReadWrite };

enum class Disposition : std::uint8_t {
    Existing,         ///< the file must be there (POSIX no O_CREAT; Win32 OPEN_EXISTING)
    CreateOrTruncate, ///< created, or emptied when there (O_CREAT|O_TRUNC; CREATE_ALWAYS)
    CreateNew,        ///< created; an entry of that name fails (O_CREAT|O_EXCL; CREATE_NEW)
    OpenOrCreate,     ///< opened as it is, created when missing (O_CREAT; OPEN_ALWAYS)
};

struct OpenMode {
    Access access = Access::Read;
    Disposition disposition = Disposition::Existing;
    /// False: a link under the name is not followed; the open fails with Failure::Link.
    bool followLink = true;
    /// False: a pipe or device under the name is opened without waiting on it.
    bool waitOnDevice = true;
};

/// Opens `path` (never inherited by a child process).
Error OpenFile(const std::string& path, const OpenMode& mode, Descriptor& file);
/// Opens `path` as OpenFile does, without ever waiting, and keeps it only when it is a regular
/// file (through a link, unless `mode` says not to follow one): a pipe, a device or a socket is
/// closed again unread (Failure::NotAFile, status 163), a directory fails with status 5
/// (Failure::Directory). The file
/// kept is handed back to be read and written as any other; `state` is its state at the open.
/// Every file the programs read or update is opened so, that no input holds a run (and the
/// host's lock) for ever.
Error OpenRegularFile(const std::string& path, const OpenMode& mode, Descriptor& file,
                      FileState& state);
/// The kind and state of the open file itself.
Error StateOf(const Descriptor& file, EntryStatus& status);
/// Reads up to `bytes` at the position and moves it; `got` 0 without a failure is the end.
Error ReadSome(const Descriptor& file, void* data, std::size_t bytes, std::size_t& got);
/// Reads up to `bytes` at byte `offset`, without moving the position.
Error ReadSomeAt(const Descriptor& file, void* data, std::size_t bytes, std::int64_t offset,
                 std::size_t& got);
/// Writes up to `bytes` at the position and moves it; `put` 0 without a failure is a full disk.
Error WriteSome(const Descriptor& file, const void* data, std::size_t bytes, std::size_t& put);
/// Writes all `bytes` at the position, a WriteSome after another; `put` receives what was
/// written before a failure. A write that takes nothing fails as a full disk (status 101).
inline Error WriteAll(const Descriptor& file, const void* data, std::size_t bytes,
                      std::size_t& put) {
    const auto* from = static_cast<const char*>(data);
    put = 0;
    while (put < bytes) {
        std::size_t now = 0;
        if (const Error failed = WriteSome(file, from + put, bytes - put, now); failed.Failed()) {
            return failed;
        }
        if (now == 0) {
            return Error{Failure::Other, status::kDiskFull, 0};
        }
        put += now;
    }
    return {};
}

enum class From : std::uint8_t { Start, Current, End };
/// Moves the position by `offset` from `from`; `at` receives the new position.
Error Seek(const Descriptor& file, std::int64_t offset, From from, std::int64_t& at);
/// Flushes what was written to the disk. A file that cannot be flushed (a pipe, a device) has
/// nothing to flush: no failure.
Error Flush(const Descriptor& file);

} // namespace qv97::platform::os
