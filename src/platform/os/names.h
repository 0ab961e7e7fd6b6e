/** @file names.h The operating system's service of names: what an entry is, and removing,
 * renaming and linking entries by name. POSIX: lstat and stat, unlink, renameat2 with
 * RENAME_NOREPLACE, rename, link, realpath; Win32: GetFileInformationByHandle, DeleteFileW,
 * MoveFileExW without MOVEFILE_REPLACE_EXISTING (no replace) and with it (replace),
 * CreateHardLinkW, GetFinalPathNameByHandleW. */
#pragma once

#include "platform/os/error.h"
#include "platform/os/file_state.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qv97::platform::os {

enum class Follow : std::uint8_t {
    Link, ///< what a link leads to
    No,   ///< the entry itself, a link as a link
};

/// The entry `path` names.
Error StatusOf(const std::string& path, Follow follow, EntryStatus& status);
/// Whether any entry, a link that leads nowhere included, has the name `path`.
bool Exists(const std::string& path);
/// Removes a file (a directory fails with status 5).
Error RemoveFile(const std::string& path);
/// Renames `from` to `to`, which must not exist (Failure::Exists); `to` never replaced, even by
/// a file system that cannot refuse it in one step (checked first there).
Error RenameNoReplace(const std::string& from, const std::string& to);
/// Renames `from` over `to` in one step: `to` is never missing when it was there.
Error RenameReplace(const std::string& from, const std::string& to);
/// Gives the file `from` the second name `to` (a hard link); an existing `to` fails.
Error MakeLink(const std::string& from, const std::string& to);
/// The path of the entry `path` leads to, every link on the way followed (symbolic links and,
/// on Windows, reparse points of every kind): POSIX realpath, Win32 GetFinalPathNameByHandleW
/// (with the drive letter, or `\\server\share` for a network share).
Error RealPath(const std::string& path, std::string& real);
/// Whether the system finds a name without regard to the case of its letters (Windows): one
/// entry then answers to every way of writing its name, and keeps the case it was made with.
bool NamesIgnoreCase();
/// The characters that separate the names of a path: "/" on POSIX, "\\" and "/" on Win32.
std::string_view PathSeparators();
/// The process's current directory ("." when it cannot be told).
std::string CurrentDirectory();
/// Makes `path` the process's current directory (POSIX chdir, Win32 SetCurrentDirectoryW).
Error ChangeDirectory(const std::string& path);

} // namespace qv97::platform::os
