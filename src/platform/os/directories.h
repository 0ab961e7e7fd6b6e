/** @file directories.h The operating system's service of directories: opening one, reading its
 * names, looking a name up in it, flushing it and making one. POSIX opens the directory and reads
 * it with getdents64 and fstatat; a Win32 back end keeps the path of Directory and reads it with
 * FindFirstFileExW and FindNextFileW, looks a name up with GetFileAttributesW, and flushes
 * nothing (NTFS keeps its names as it goes). */
#pragma once

#include "platform/os/descriptor.h"
#include "platform/os/error.h"
#include "platform/os/file_state.h"

#include <string>
#include <vector>

namespace qv97::platform::os {

/// An open directory: its descriptor (or handle) and the path it was opened under, for a back
/// end that reads names by path (Win32 FindFirstFileExW).
struct Directory {
    Descriptor handle;
    std::string path;
    /// Whether its names can be read; false for one that may only be searched (looked up in).
    bool readable = false;
};

/// Opens a directory for reading its names (never waiting on a pipe put under its name).
Error OpenForListing(const std::string& path, Directory& dir);
/// Opens a directory for looking names up in it: for reading its names when that is allowed,
/// else for look-ups alone (a directory that may only be searched).
Error OpenForLookUp(const std::string& path, Directory& dir);
/// The state of the open directory.
Error StateOf(const Directory& dir, FileState& state);
/// Appends every name of the directory but "." and ".." to `names`, in the order the system
/// gives them; after a failure `names` holds those read before it.
Error ReadNames(const Directory& dir, std::vector<std::string>& names);
/// Whether the directory holds an entry of exactly `name` (a link is not followed): `there`
/// tells it when the look could be made; a look that failed (no right to search the directory,
/// an error of the disk) is a failure, never "not there".
Error HasEntry(const Directory& dir, const std::string& name, bool& there);
/// Flushes the directory at `path` to the disk, so that the names created, renamed or deleted
/// in it stay after a power cut; a file system that cannot flush a directory is no failure.
Error FlushDirectory(const std::string& path);
Error MakeDirectory(const std::string& path);

} // namespace qv97::platform::os
