/** @file system.h Small services of the process and of the system around it, the same on every
 * system: the program's name for its messages, terminals, descriptors opened and flushed, and
 * the private temporary directories of a batch. */
#pragma once

#include <string>
#include <string_view>

namespace qv97::platform {

/// The program's own name as a person knows it (no folder, no ".exe"), for its messages on
/// standard error.
std::string_view ProgramName();

/// The system's Windows directory (GetWindowsDirectoryW), where the suite's tavrel7.ini lies;
/// empty on a system without one (Linux).
std::string SystemWindowsDirectory();

/// Whether descriptor `fd` is a terminal (a console on Windows).
bool IsTerminal(int fd);

/// Opens `path` with the open(2) `flags` (O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, ...), binary (no
/// line-end translation) and not inherited by programs started later, mode 0644 for a file it
/// creates; -1 with errno set. Without `followLinks`, a link (a reparse point on Windows) at
/// `path` is refused (ELOOP) and only reading is asked for.
int OpenFile(const std::string& path, int flags, bool followLinks = true);
/// Flushes the data written through `fd` to the disk: 0, or the errno of the failure.
int FlushDescriptor(int fd);
/// Flushes directory `dir` to the disk, so that the names created, renamed or deleted in it stay
/// after a power cut: 0, or the errno of the failure. A system that keeps a directory's names as
/// it changes them (Windows, or a file system that cannot flush one) has nothing to do.
int FlushDirectory(const std::string& dir);

/// Where a batch makes its private temporary directories when it is not told: TMPDIR when set,
/// else /dev/shm when it can be written, else /tmp; on Windows the user's temporary folder.
std::string TemporaryBase();
/// Makes a new directory under `base`, named `prefix` followed by a unique suffix, that its
/// owner alone can read; its path, or empty when it cannot be made.
std::string MakePrivateDirectory(const std::string& base, std::string_view prefix);

} // namespace qv97::platform
