/** @file file_services.h The file services of one program run: DOS names found without regard
 * to case, wildcard search, deletion, renames, links, directory flushes, whole-file reads, and
 * the pending status of the last file operation. */
#pragma once

#include "platform/directory_cache.h"
#include "platform/dos_path.h"
#include "platform/fault_plan.h"
#include "platform/os/error.h"
#include "platform/os/status.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv97::platform {

/// The path on disk for a name of the suite: the exact name when it exists, otherwise each
/// component looked up without regard to the case of its letters. A component that cannot be
/// found is kept as given, so the result also names a file that is about to be created; so are
/// the components after it. Letters compare without case in ASCII only; when several entries
/// differ only by case, the first in byte order wins.
std::string ResolvePath(std::string_view dosPath);

/// The path on disk of a name of the suite as a person should read it in a message: found as
/// ResolvePath finds it, made absolute, without "." and ".." steps and without a trailing
/// separator.
std::string DisplayPath(std::string_view dosPath);

/// Whether the file named `file` lies directly in the directory named `dir`, both taken as
/// DisplayPath shows them, whichever separators the system writes there.
bool LiesDirectlyIn(std::string_view file, std::string_view dir);

/// Where the file named `path` really lies when its name is a symbolic link (or a chain of them)
/// that leads out of the directory holding the name: the real path of the file then. Nothing
/// when the name is no link, a link to a file of the same directory, or a link that leads
/// nowhere (its open fails by itself). A client file is converted only from its own directory:
/// a link out of it would carry another office's client, and its notes, under this number.
std::optional<std::string> LinkOutOfDirectory(const std::string& path);

struct DirEntry {
    std::string name;         ///< the entry's name as it is on disk
    std::string path;         ///< the directory's resolved path followed by the name
    bool isDirectory = false; ///< a directory, or a link to one
    /// A regular file in its own right: not a link, a directory, a pipe or a device.
    bool isPlainFile = false;
    std::uint64_t size = 0;
};

/// What ReadPlainFile and ReadSmallFile found.
enum class PlainFileRead : std::uint8_t {
    Read,     ///< the bytes are read
    NotPlain, ///< a directory, pipe or device (for ReadPlainFile, a link too): nothing was read
    TooLarge, ///< larger than the bound: nothing was read
    Failed,   ///< the status is pending
};

/// The file services of one program run. Every operation leaves its status pending; the status is
/// taken (and cleared) by IoResult. While a status is pending, further operations do nothing and
/// keep it, so the first error of a sequence is the one reported.
class FileServices {
public:
    FileServices() = default;
    // The listings meet the fault plan of these services' own count of calls.
    FileServices(const FileServices&) = delete;
    FileServices& operator=(const FileServices&) = delete;

    /// The file calls of one operation of the caller (a load, a save, the deletion of a client's
    /// working files), which no other program changes while it runs (DirectoryCache). Operations
    /// nest (the outermost one counts); every file call is one by itself. In a Debug build the
    /// outermost one checks, when it ends, that no status is left pending that nobody read
    /// (IoResult, Pending or ClearPending): such a status would be taken for the first error of
    /// the caller's next operation.
    class Operation {
    public:
        explicit Operation(FileServices& files);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        FileServices& files_;
    };

    /// The caller's pending status put aside while a look of its own reaches the disk (a message
    /// read, a look at a file's first record): cleared for the look, whose own status the look
    /// takes, and pending again, as read or unread as it was, when the guard ends.
    class StatusSetAside {
    public:
        explicit StatusSetAside(FileServices& files)
            : files_(files), status_(std::exchange(files.pending_, status::kOk)),
              unread_(std::exchange(files.unread_, false)) {}
        ~StatusSetAside() {
            // A status the look left pending stays the first error (and unread: the check of
            // the operation tells of it).
            if (files_.pending_ == status::kOk) {
                files_.pending_ = status_;
                files_.unread_ = unread_;
            }
        }
        StatusSetAside(const StatusSetAside&) = delete;
        StatusSetAside& operator=(const StatusSetAside&) = delete;

    private:
        FileServices& files_;
        std::uint16_t status_;
        bool unread_;
    };

    /// For a wait inside an operation during which other programs may change the disk (a box
    /// waiting for the person): the run's changes are stamped, and what the operation checked of
    /// the directories is checked again at the next look, as in a new operation.
    void Interrupt() { cache_.Interrupt(); }

    std::uint16_t IoResult(); ///< takes the pending status and clears it
    [[nodiscard]] std::uint16_t Pending() const {
        unread_ = false;
        return pending_;
    }
    void SetPending(std::uint16_t status); ///< keeps an earlier pending error
    /// Drops the pending status: for a caller that has reported it, or whose failure is
    /// expected (a look that may find nothing).
    void ClearPending() {
        pending_ = status::kOk;
        unread_ = false;
    }

    /// For an entry point that starts with no status pending: in a Debug build, checks that
    /// its caller left none (which would be reported as this entry's own first error).
    void ExpectNothingPending() const {
        assert(pending_ == status::kOk && "a file status of the caller is still pending");
    }

    /// Every entry (directories and hidden entries included, "." and ".." not) of the directory of
    /// `pattern` whose name matches its last component (MatchDosWildcard), sorted by name in byte
    /// order. The directory is found without regard to case. Sets status 3 when the directory is
    /// missing; an empty result with an existing directory leaves status 2. A pattern ending in a
    /// separator, or whose last component is "." or "..", names that directory itself.
    std::vector<DirEntry> FindFiles(std::string_view pattern);
    /// FindFiles for a caller that needs only the names and paths of the entries (to delete
    /// them): no entry is looked at, so the kind and size of each are left unset.
    std::vector<DirEntry> FindNames(std::string_view pattern);
    /// Whether any entry matches the possibly wildcarded name. It looks even while a status is
    /// pending, and leaves no status pending afterwards (an earlier pending status is dropped too).
    bool Exists(std::string_view dosPath);
    /// Whether the entry `dosPath` names (no wildcards) is there, looked for as Exists looks,
    /// when the look could be made; nothing, with the failure's status pending, when it could
    /// not (a directory that cannot be searched or read to its end, an error of the disk). For a
    /// caller that would write over a file it could not see, or make a client from the model in
    /// place of one whose file it could not see: a failed look is never "not there".
    std::optional<bool> LookFor(std::string_view dosPath);
    /// The entries of the directory of `dosPath` (no wildcards) that are its last name written
    /// in any case, the name itself among them, in byte order, as the disk holds them now: past
    /// every listing the run keeps (DirectoryCache::CaseVariantsNow). A look that fails leaves
    /// its status pending.
    std::vector<std::string> CaseVariantsNow(std::string_view dosPath);
    /// Deletes one file (no wildcards); a directory gives status 5.
    void Erase(std::string_view dosPath);
    /// Renames or moves a file or directory on one disk. An existing target is not replaced
    /// (status 5), except by the entry itself (a change of case only); another disk gives 17.
    void Rename(std::string_view from, std::string_view to);
    /// Renames a file over `to` in one step: afterwards `to` names the file, and at no moment is
    /// `to` missing when it existed before. Both names must lie on one disk (status 17 else).
    void Replace(std::string_view from, std::string_view to);
    /// Gives a file a second name (a hard link); an existing `to` is not replaced (status 5).
    void Link(std::string_view from, std::string_view to);
    /// Flushes a directory to the disk, so that the names created, renamed or deleted in it stay
    /// after a power cut.
    void SyncDirectory(std::string_view dosPath);
    /// Creates one directory; an existing entry of that name gives status 5.
    void MakeDirectory(std::string_view dosPath);
    /// Reads a whole file that is a regular file in its own right, of at most `maxBytes`: a link
    /// is not followed, and a pipe or device is never waited on or read from.
    PlainFileRead ReadPlainFile(std::string_view dosPath, std::uint64_t maxBytes,
                                std::vector<std::uint8_t>& bytes);
    /// Reads a whole small file of at most `maxBytes` (a parameter or initialisation file),
    /// through links: a pipe or device is never waited on or read from (Failed, status 163
    /// pending), and a larger file is not read at all (TooLarge, no status).
    PlainFileRead ReadSmallFile(std::string_view dosPath, std::uint64_t maxBytes,
                                std::vector<std::uint8_t>& bytes);
    /// The first line of a text file, without its line end (CR, LF or the end-of-file byte 26
    /// ends it), cut to `maxLength` characters; an empty file gives an empty line. Nothing, with
    /// the status set, when the file cannot be read.
    std::optional<std::string> ReadFirstLine(std::string_view dosPath, std::size_t maxLength);
    /// The process's current directory.
    static std::string CurrentDirectory();

    // --- For a batch, whose runs share this year's directory -----------------------------------

    /// For a caller that knows, for the whole run, every entry of directory `dir` whose name the
    /// run can look up (a batch, which read this year's directory once at its start and whose
    /// workers convert different clients): `names` then stands for the directory's listing for
    /// the run, whatever its modification time says, and follows the run's own changes.
    void KnowDirectory(std::string_view dir, std::vector<std::string> names);
    /// For a caller that flushes directories itself, once for the changes of several runs:
    /// SyncDirectory from now on only notes the directory, and the caller flushes each of
    /// TakeDeferredSyncs before it counts the run's changes as lasting.
    void DeferDirectorySyncs() { cache_.DeferSyncs(); }
    /// The directories noted by SyncDirectory since the last call (resolved, each once).
    std::vector<std::string> TakeDeferredSyncs() { return cache_.TakeDeferredSyncs(); }

    // --- For tests -----------------------------------------------------------------------------

    /// Simulated failures from now on (FaultPlan); an empty plan ends them.
    void ArmFaults(const FaultPlan& plan) { calls_.Arm(plan); }
    /// The file calls made so far.
    [[nodiscard]] std::uint64_t FileCallsMade() const { return calls_.Count(); }

private:
    friend class BinaryFile;

    /// An operation of the services' own (each file call), without the caller's check.
    class Scope {
    public:
        explicit Scope(FileServices& files) : files_(files) { files_.cache_.BeginOperation(); }
        ~Scope() { files_.cache_.EndOperation(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FileServices& files_;
    };

    /// ReadPlainFile (without following a link) or ReadSmallFile.
    PlainFileRead ReadWholeFile(std::string_view dosPath, std::uint64_t maxBytes,
                                std::vector<std::uint8_t>& bytes, bool followLinks);
    /// ResolvePath, with the last name looked up in the listing of its directory.
    std::string Resolve(std::string_view dosPath);
    /// Makes `attempt` on the name as given and, when it is not there so, once more on the name
    /// found without regard to case (the usual name is spared its look-up). Returns the path of
    /// the last attempt; `error` is its outcome.
    std::string GivenThenResolved(std::string_view dosPath, os::Error& error,
                                  const std::function<os::Error(const std::string&)>& attempt);
    /// The listing of a search's directory `prefix`, found without regard to case when it is
    /// not there as given; `prefix` then becomes the name found.
    DirectoryCache::ListResult ListSearchDirectory(std::string& prefix);
    /// FindFiles, or FindNames without `describe`.
    std::vector<DirEntry> Find(std::string_view pattern, bool describe);
    /// Every entry matching `pattern` (FindFiles) and the status the search leaves. Without
    /// `describe`, only the names and paths of the entries are told (no entry is looked at).
    std::vector<DirEntry> Search(std::string_view pattern, std::uint16_t& status,
                                 bool describe = true);
    /// Whether a name without wildcards is there (Exists), looked at as cheaply as the run's
    /// listings allow; `failure` receives the status of a look that failed when it is not found
    /// (0 when it is found, or known not to be there).
    bool ExistsPlain(const DosPath& path, std::uint16_t& failure);
    /// What a change of two names does: rename the first over the second, or link it there.
    enum class TwoNames : std::uint8_t { Replace, Link };
    /// Replace or Link, the names found as ResolvePath finds them.
    void OnTwoNames(std::string_view from, std::string_view to, TwoNames change);
    /// Renames `source` (found) to `to`, which names the entry itself: at most the case of its
    /// name changes.
    void RenameCase(const std::string& source, std::string_view to);

    [[nodiscard]] bool Blocked() const { return pending_ != 0; }
    /// Counts one file call against the fault plan: kills the process when the plan says so, and
    /// returns false, with the plan's status pending, when the call is to fail.
    bool Call();
    /// Consumes the fault plan for one write call of `bytes`: how many of them may go to disk.
    std::size_t AllowWrite(std::size_t bytes) { return calls_.AllowWrite(bytes); }
    /// Sets the status of an operation on `path` that failed with `error`; a name not found
    /// becomes 3 when the directory of `path` is missing.
    void SetPendingForPath(const os::Error& error, const std::string& path);
    /// Brings the listing of the directory of `path` (as found on disk) up to date.
    void Changed(const std::string& path, bool added) {
        cache_.Changed(DosPath::FromHost(path), added);
    }

    /// The name the last Resolve could not look up without regard to case, because its
    /// directory could not be read (or not to its end), with the status of that failure: an
    /// operation that then does not find the name reports that status, not a missing file.
    struct Unresolved {
        std::string path;
        std::uint16_t status = 0;
    };

    std::uint16_t pending_ = 0;
    Unresolved unresolved_;
    /// A status was set that no caller has looked at since (the Debug check of Operation).
    mutable bool unread_ = false;
    FileCalls calls_;
    DirectoryCache cache_{calls_};
};

} // namespace qv97::platform
