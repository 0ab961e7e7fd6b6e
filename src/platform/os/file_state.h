/** @file file_state.h What the operating system tells of an entry: its kind, and the state that
 * shows whether it is still the entry it was (the same file, of the same size and time). */
#pragma once

#include <cstdint>

namespace qv97::platform::os {

/// Which entry a name led to and when it last changed: a file or directory unchanged since it
/// was looked at compares equal to what was seen then.
struct FileState {
    std::uint64_t device = 0; ///< the disk (POSIX st_dev; Win32 the volume serial number)
    std::uint64_t inode = 0;  ///< the entry on it (POSIX st_ino; Win32 the file index)
    std::int64_t size = 0;    ///< in bytes
    std::int64_t seconds = 0; ///< the last modification
    std::int64_t nanoseconds = 0;

    /// The same entry on the same disk, whatever changed in it.
    [[nodiscard]] bool SameEntry(const FileState& other) const {
        return device == other.device && inode == other.inode;
    }
    bool operator==(const FileState&) const = default;
};

enum class EntryKind : std::uint8_t {
    PlainFile, ///< a regular file in its own right
    Directory,
    Link,  ///< a symbolic link (Win32: a reparse point), when it is not followed
    Other, ///< a pipe, a device, a socket
};

struct EntryStatus {
    EntryKind kind = EntryKind::Other;
    FileState state;
};

} // namespace qv97::platform::os
