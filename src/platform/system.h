/** @file system.h Small services of the process and of the system around it, the same on every
 * system: the program's name for its messages, terminals, descriptors opened and flushed, and
 * the private temporary directories of a batch. */
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace qv97::platform {

/// The program's own name as a person knows it (no folder, no ".exe"), for its messages on
/// standard error.
std::string_view ProgramName();

/// The system's Windows directory (GetWindowsDirectoryW), where the suite's tavrel7.ini lies;
/// empty on a system without one (Linux).
std::string SystemWindowsDirectory();

/// A path as the programs hold it (in the system's Windows code page on Windows, as a host
/// passes it) as a std::filesystem::path, and back. The library's own conversion of a narrow
/// path on Windows reads it as Latin-1 and gives it back in UTF-8: a name with a letter beyond
/// ASCII would name another file.
std::filesystem::path PathOf(std::string_view text);
std::string TextOf(const std::filesystem::path& path);

/// The calendar time `time` in the local time zone (localtime_r; Windows localtime_s).
std::tm LocalTime(std::time_t time);

/// Whether descriptor `fd` is a terminal (a console on Windows).
bool IsTerminal(int fd);

/// The memory the system can still give the process without paging (MemAvailable on Linux,
/// the available physical memory on Windows), in bytes; 0 when it cannot be told.
std::uint64_t AvailableMemory();

/// Why the program cannot make files in directory `dir`, in the system's words; empty when it
/// can (as far as the system tells before trying).
std::string WhyNotWritable(const std::string& dir);

/// Where a batch makes its private temporary directories when it is not told: TMPDIR when set,
/// else /dev/shm when it can be written, else /tmp; on Windows the user's temporary folder.
std::string TemporaryBase();
/// Makes a new directory under `base`, named `prefix` followed by six characters that make it
/// unique, that its owner alone can read; its path, or empty when it cannot be made.
std::string MakePrivateDirectory(const std::string& base, std::string_view prefix);

/// The lock a batch holds on its private directory while it runs, with the mark it puts in it
/// once it holds it: a directory without the mark may be one being made right now, and is never
/// swept (SweepPrivateDirectories).
class PrivateDirectoryLock {
public:
    PrivateDirectoryLock() = default;
    ~PrivateDirectoryLock();
    PrivateDirectoryLock(const PrivateDirectoryLock&) = delete;
    PrivateDirectoryLock& operator=(const PrivateDirectoryLock&) = delete;

    /// Locks the directory `dir` and marks it; false when it cannot.
    bool Take(const std::string& dir);
    /// Removes the directory with everything in it and gives the lock back (on Linux after the
    /// removal, on Windows, where an open mark keeps its directory, before it).
    void RemoveWithDirectory(const std::string& dir);

private:
    void Release();
    std::intptr_t handle_ = -1; ///< the descriptor (Linux) or handle (Windows) that holds it
};

/// Removes the private directories under `base` that batches which were killed left there,
/// with the clients' notes in them: only those named `prefix` and six characters, of this user,
/// not links, marked, and whose batch no longer holds their lock.
void SweepPrivateDirectories(const std::string& base, std::string_view prefix);

/// Removes the files that batches no longer running left beside an output named `path` (a log,
/// a report) while they wrote it: only those named `path` followed by `mark` and six letters or
/// digits, regular files (not links) of this user, whose lock no running batch holds (the batch
/// writing one holds os::TryLock's lock on it until it ends).
void SweepLeftOutputs(const std::string& path, std::string_view mark);

} // namespace qv97::platform
