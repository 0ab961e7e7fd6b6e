/** @file files.h File services of the old platform: DOS-style names on a case-sensitive disk,
 * wildcard search, files of fixed-size records and byte blocks, and the pending status of the
 * last file operation. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv97::platform {

/// Status codes of file operations (0 = success), the numbers the error texts are keyed on.
namespace status {
inline constexpr std::uint16_t kOk = 0;
inline constexpr std::uint16_t kFileNotFound = 2;
inline constexpr std::uint16_t kPathNotFound = 3;
inline constexpr std::uint16_t kTooManyOpenFiles = 4;
inline constexpr std::uint16_t kAccessDenied = 5;
inline constexpr std::uint16_t kInvalidHandle = 6;
inline constexpr std::uint16_t kInvalidAccessCode = 12;
inline constexpr std::uint16_t kCannotRemoveCurrentDir = 16;
inline constexpr std::uint16_t kNotSameDevice = 17;
inline constexpr std::uint16_t kDiskRead = 100; ///< also: a read that came back short
inline constexpr std::uint16_t kDiskFull = 101; ///< also: a write that went out short
inline constexpr std::uint16_t kFileNotAssigned = 102;
inline constexpr std::uint16_t kFileNotOpen = 103;
inline constexpr std::uint16_t kFileNotOpenForInput = 104;
inline constexpr std::uint16_t kFileNotOpenForOutput = 105;
inline constexpr std::uint16_t kWriteProtected = 150;
inline constexpr std::uint16_t kDriveNotReady = 152;
inline constexpr std::uint16_t kDeviceWriteFault = 160;
inline constexpr std::uint16_t kHardwareFailure = 162;
/// A pipe, a device or a socket where a file was to be read or written: refused unread, never
/// waited on.
inline constexpr std::uint16_t kNotAFile = 163;
inline constexpr std::uint16_t kInsufficientMemory = 203;
} // namespace status

/// Maps an errno value onto the status codes above. ENOENT gives 2 (file not found); the
/// operations turn it into 3 themselves when the directory of the name is missing. EROFS gives
/// 150 (write-protected), EIO 162 (hardware failure) outside reads and writes, and an errno
/// without a closer meaning 162 as well.
std::uint16_t StatusFromErrno(int err);
/// The status of a failed read: EIO is a disk read error (100), the rest as StatusFromErrno.
std::uint16_t ReadStatusFromErrno(int err);
/// The status of a failed write, flush or close: ENOSPC, EDQUOT and EFBIG are a full disk
/// (101), EIO a device write fault (160), the rest as StatusFromErrno.
std::uint16_t WriteStatusFromErrno(int err);

/// A DOS name with "\" or "/" separators in the host's form: "/" only, a run of separators made
/// one (a trailing separator is kept); a drive letter is kept as a plain component.
std::string NormalizePath(std::string_view dosPath);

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

/// DOS wildcard match of one name: the pattern and the name are each split into a name part and
/// an extension part at their last dot (a leading dot belongs to the name part, so ".x" is a name
/// without extension; a name without a dot has an empty extension), and the parts are matched
/// separately. "?" matches one character, or nothing once the part of the name is used up (so
/// "????????" matches one to eight characters); "*" matches the rest of its part, whatever its
/// length, and what follows "*" in that part of the pattern is ignored; other characters
/// compare without case (ASCII). A pattern without a dot matches only names without extension
/// ("*" is "*." as on DOS); "*.*" matches every name. Names longer than 8.3 on disk match only
/// where the pattern reaches: "????????.NOT" does not match "ABCDEFGHI.NOT", "*.NOT" does.
bool MatchDosWildcard(std::string_view pattern, std::string_view name);

struct DirEntry {
    std::string name;         ///< the entry's name as it is on disk
    std::string path;         ///< the directory's resolved path followed by the name
    bool isDirectory = false; ///< a directory, or a link to one
    /// A regular file in its own right: not a link, a directory, a pipe or a device.
    bool isPlainFile = false;
    std::uint64_t size = 0;
};

/// Simulated failures for tests of what a failed write, or a process killed at any moment, must
/// not lose. A file call is any operation that reaches the disk: an open, read, write, flush,
/// close, search, test of existence, delete, rename, link or directory flush.
struct FaultPlan {
    /// Bytes that writes may still put on disk before the disk counts as full (status 101).
    std::optional<std::uint64_t> writeBudget;
    /// Number of record or block writes that succeed before the next one fails (status 101).
    std::optional<std::uint64_t> writesBeforeFailure;
    /// Number of file calls that succeed before the next one fails with `failureStatus`, and
    /// every later one too until the plan is changed (a disk gone bad), or only that one when
    /// `failOnce` is set (a passing fault).
    std::optional<std::uint64_t> callsBeforeFailure;
    std::uint16_t failureStatus = status::kHardwareFailure;
    bool failOnce = false;
    /// Number of file calls that go through before the process is killed (SIGKILL) at the next
    /// one, as a power cut or a kill would stop it; crash tests arm it in a child process.
    std::optional<std::uint64_t> callsBeforeKill;
    /// File calls made so far.
    std::uint64_t calls = 0;
};

/// What ReadPlainFile and ReadSmallFile found.
enum class PlainFileRead : std::uint8_t {
    Read,     ///< the bytes are read
    NotPlain, ///< a directory, pipe or device (for ReadPlainFile, a link too): nothing was read
    TooLarge, ///< larger than the bound: nothing was read
    Failed,   ///< the status is pending
};

/// An open of a file to read or write (OpenRegularFile).
struct RegularOpen {
    int fd = -1;             ///< the open file; -1 when the open failed or was refused
    int error = 0;           ///< errno of a failed open (EISDIR for a directory)
    bool notRegular = false; ///< a pipe, device or socket: closed again, never read or waited on
    /// The open file's state, as fstat told it at the open.
    std::int64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
};

/// Opens `path` with the open(2) `flags` (close-on-exec added) without ever waiting, and keeps it
/// only when it is a regular file (through links, unless `flags` hold O_NOFOLLOW): a pipe, a
/// device or a socket is closed again unread, a directory opened for reading gives EISDIR. The
/// file kept is handed back blocking, as `flags` ask. Every file the programs read or update goes
/// through here, so that no input can hold a run (and the host's lock) for ever.
RegularOpen OpenRegularFile(const std::string& path, int flags, unsigned mode = 0666);

/// The status of a failed or refused OpenRegularFile: status 163 for a file that is not regular,
/// else as StatusFromErrno.
std::uint16_t StatusOfOpen(const RegularOpen& opened);

/// Reads the whole of a file OpenRegularFile opened into `bytes` when it held at most `maxBytes`
/// at the open (never more than one byte past its size then is read, whatever it grows to
/// meanwhile): Read, TooLarge (nothing kept), or Failed with the read's errno in `err`.
PlainFileRead ReadBounded(const RegularOpen& opened, std::uint64_t maxBytes,
                          std::vector<std::uint8_t>& bytes, int& err);

/// The file services of one program run. Every operation leaves its status pending; the status is
/// taken (and cleared) by IoResult. While a status is pending, further operations do nothing and
/// keep it, so the first error of a sequence is the one reported.
class FileServices {
public:
    /// The file calls of one operation of the caller (a load, a save, the deletion of a client's
    /// working files), which no other program changes while it runs: within it a directory's
    /// listing is checked against the directory once, and the run's own changes to the directory
    /// are taken into its listing as they are made and stamped with the directory's state once,
    /// when the operation ends. Operations nest (the outermost one counts); every file call is
    /// one by itself. A change another program makes to a directory between two operations is
    /// seen by the second.
    class Operation {
    public:
        explicit Operation(FileServices& files);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        FileServices& files_;
    };

    /// For a wait inside an operation during which other programs may change the disk (a box
    /// waiting for the person): the run's changes are stamped, and what the operation checked of
    /// the directories is checked again at the next look, as in a new operation.
    void Interrupt();

    std::uint16_t IoResult(); ///< takes the pending status and clears it
    [[nodiscard]] std::uint16_t Pending() const { return pending_; }
    void SetPending(std::uint16_t status); ///< keeps an earlier pending error
    void ClearPending() { pending_ = 0; }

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

    /// For a caller that knows, for the whole run, every entry of directory `dir` whose name the
    /// run can look up (a batch, which read this year's directory once at its start and whose
    /// workers convert different clients): `names` then stands for the directory's listing for
    /// the run, whatever its modification time says, and follows the run's own changes.
    void KnowDirectory(std::string_view dir, std::vector<std::string> names);

    FaultPlan faults;

    /// For a caller that flushes directories itself, once for the changes of several runs (a
    /// batch of clients): SyncDirectory then only notes the directory in `deferredSyncs`, and
    /// the caller flushes each before it counts the run's changes as lasting.
    bool deferDirectorySyncs = false;
    std::vector<std::string> deferredSyncs;

private:
    friend class BinaryFile;

    /// The names of a directory as this run last read them (in directory order), with what
    /// told the directory's state then: the entry's device and inode numbers and its
    /// modification time.
    struct Listing {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t seconds = 0;
        std::int64_t nanoseconds = 0;
        std::vector<std::string> names;
        bool known = false; ///< given by the caller (KnowDirectory): never read again
        /// The operation in which the listing was last checked against the directory (0: none).
        std::uint64_t checkedIn = 0;
        /// Changed by this run in the operation that checked it: stamped when that one ends.
        bool stampDue = false;
    };
    struct ListResult {
        const std::vector<std::string>* names = nullptr; ///< null when it cannot be opened
        int openError = 0;
        int readError = 0; ///< the names are those read before the error
    };
    /// The names of directory `dir` ("." for the current directory). A directory whose state is
    /// the one this run last saw (its last listing, or its last change by this run) is not read
    /// again: the names this run looks up are changed by no other program while it runs (the
    /// host's temporary directory is locked for a run, and each client is converted by one run
    /// at a time), and any other change shows in the directory's modification time.
    ListResult List(const std::string& dir);
    /// Reads the names of directory `dir`, open as `fd`, into `listing` (which holds the state
    /// the directory had before), keeps it as the directory's listing checked in the current
    /// operation and returns it; a listing cut by a read error is not kept.
    ListResult ReadListing(const std::string& dir, int fd, Listing listing);
    /// The entry of directory `prefix` (ending in "/", or empty for the current directory) that
    /// is `name` written with other cases, found by looking up each way of writing its letters,
    /// when the directory is too big to be read for one name (the caller has looked `name`
    /// itself up already): the entry (the first in byte order when there are several), or an
    /// empty optional when there is none. Nothing when the directory is to be read instead
    /// (small, not there, or a name of many letters).
    std::optional<std::optional<std::string>> LookUpCaseVariants(const std::string& prefix,
                                                                 std::string_view name);
    /// The names of directory `dir` as checked in the current operation, or null when it was not
    /// checked in it (a directory known by the caller is not checked: null too).
    [[nodiscard]] const std::vector<std::string>* CheckedNames(const std::string& dir) const;
    /// The names of directory `dir` as checked in the current operation, checked now when this
    /// run has a listing of it from an earlier one; null when the run has none (or when the
    /// directory cannot be read whole, or is known by the caller).
    const std::vector<std::string>* CurrentNames(const std::string& dir);
    /// Whether the entry `path` names is in the current names of its directory (CurrentNames);
    /// nothing when the run has no listing of it.
    std::optional<bool> Listed(const std::string& path);
    /// Ends the outermost operation: each listing it changed takes the directory's state after
    /// the changes, or is dropped when the directory is gone or another one.
    void StampChangedListings();
    /// Brings the listing of the directory of `path` up to date after this run added or
    /// removed that entry.
    void Changed(const std::string& path, bool added);
    /// ResolvePath, with the last name looked up in the listing of its directory.
    std::string Resolve(std::string_view dosPath);
    /// The listing of a search's directory `prefix`, found without regard to case when it is
    /// not there as given; `prefix` then becomes the name found.
    ListResult ListSearchDirectory(std::string& prefix);
    /// FindFiles, or FindNames without `describe`.
    std::vector<DirEntry> Find(std::string_view pattern, bool describe);
    /// Every entry matching `pattern` (FindFiles) and the status the search leaves. Without
    /// `describe`, only the names and paths of the entries are told (no entry is looked at).
    std::vector<DirEntry> Search(std::string_view pattern, std::uint16_t& status,
                                 bool describe = true);

    [[nodiscard]] bool Blocked() const { return pending_ != 0; }
    /// Counts one file call against the fault plan: kills the process when the plan says so, and
    /// returns false, with the plan's status pending, when the call is to fail.
    bool Call();
    /// Runs a system call on two names (rename, link), the names found as ResolvePath finds them.
    void OnTwoNames(std::string_view from, std::string_view to,
                    int (*operation)(const char*, const char*));
    /// Consumes the fault plan for one write call of `bytes`: how many of them may go to disk.
    /// Fewer than `bytes` means the write fails with status 101 after writing that many.
    std::size_t AllowWrite(std::size_t bytes);
    /// Sets the status of an operation on `path` that failed with `err`; ENOENT becomes 3 when
    /// the directory of `path` is missing.
    void SetPendingForPath(int err, const std::string& path);
    /// The same for a failed or refused OpenRegularFile.
    void SetPendingForOpen(const RegularOpen& opened, const std::string& path);
    /// ReadPlainFile (without following a link) or ReadSmallFile.
    PlainFileRead ReadWholeFile(std::string_view dosPath, std::uint64_t maxBytes,
                                std::vector<std::uint8_t>& bytes, bool followLinks);
    std::uint16_t pending_ = 0;
    std::map<std::string, Listing> listings_;
    /// What the case variants of names told in the current operation, by directory: the entry
    /// found for each name looked up, or none. The run's own changes to the directory forget it.
    struct VariantLookUps {
        std::uint64_t operation = 0;
        std::map<std::string, std::optional<std::string>, std::less<>> found;
    };
    std::map<std::string, VariantLookUps> variantLookUps_;
    int operationDepth_ = 0;
    std::uint64_t operation_ = 0;      ///< the number of the current (or last) outermost operation
    std::vector<std::string> partial_; ///< the names of a listing cut by a read error
};

/// An untyped file (record size 1) or a file of fixed-size records, opened and closed explicitly.
/// Every operation does nothing while a status is pending, except Close, which always releases
/// the file (it sets no status then). An operation on a file that is not open gives 103, a write
/// to a file opened read-only 105, an open without a name 102.
class BinaryFile {
public:
    BinaryFile(FileServices& files, std::size_t recordSize);
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    void Assign(std::string_view dosPath);
    /// The name recorded at assignment, as given (for error reports).
    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
    [[nodiscard]] std::size_t RecordSize() const { return recordSize_; }

    /// Opens an existing file at its start (a file already open is closed first); a directory
    /// gives status 5.
    void Reset(bool readOnly = true);
    void Rewrite(); ///< creates the file for reading and writing, truncating an existing one
    /// Creates the file for reading and writing under its name exactly as given, without looking
    /// it up without regard to case; an entry of that very name gives status 5.
    void CreateNew();
    void Close();

    /// Reads one record; a short read (the end of the file included) leaves status 100 and
    /// returns false.
    bool Read(void* record);
    /// Reads record `record` where it lies, without moving the position (one system call where
    /// Seek and Read make two); a short read leaves status 100 and returns false, a negative
    /// record status 12.
    bool ReadAt(std::int64_t record, void* out);
    /// Writes one record; a short write leaves status 101.
    void Write(const void* record);
    /// Writes `count` records as `count` calls of Write would (each one a file call of its own,
    /// stopping at the first failure), with one write to the system for all of them.
    void WriteRecords(const void* records, std::size_t count);
    /// Reads up to `count` records; returns how many were read whole. Meeting the end of the file
    /// is not an error; the position stays on the record after the last one read whole.
    std::size_t BlockRead(void* buffer, std::size_t count);
    /// Writes `count` records; returns how many were written whole (short: status 101).
    std::size_t BlockWrite(const void* buffer, std::size_t count);

    /// Moves to a record; beyond the end is allowed (a write there extends the file), a negative
    /// record gives status 12 (EINVAL).
    void Seek(std::int64_t record);
    [[nodiscard]] std::int64_t FilePos(); ///< in records; 0 when it cannot be told
    /// In whole records; 0 when it cannot be told. A file opened only for reading is taken at
    /// the size it had when it was opened (its reader reads it as it was then).
    [[nodiscard]] std::int64_t FileSize();
    /// True also when it cannot be told, so read loops end; the end of a file opened only for
    /// reading is where it was when it was opened.
    [[nodiscard]] bool Eof();
    void SeekEnd(); ///< to the end of the file, for appending
    /// Flushes written data to the disk (fsync).
    void Flush();
    /// For a file opened only for reading and kept open between reads: whether the name it was
    /// opened under still names it as it was then (the same file, of the same size and time).
    /// False when it is not open, was opened for writing, or the name cannot be looked at.
    [[nodiscard]] bool Unchanged() const;

private:
    /// Sets 103 and returns false when the file is not open or a status is pending.
    bool Usable();
    /// Writes `bytes` with the fault plan applied; returns how many went to disk.
    std::size_t WriteBytes(const void* data, std::size_t bytes);
    /// Writes bytes the fault plan has let through; a failure of the system leaves its status.
    std::size_t WriteAllowed(const void* data, std::size_t bytes);
    /// Reads up to `bytes` until the end of the file, at the position or, without moving it, at
    /// offset `at`; returns how many came, sets the status on an error.
    std::size_t ReadBytes(void* data, std::size_t bytes,
                          std::optional<std::int64_t> at = std::nullopt);
    void Open(int flags);
    void Release();
    /// The size in bytes (the one at the open for a file opened only for reading); -1, with the
    /// status set, when it cannot be told.
    std::int64_t Size();

    FileServices& files_;
    std::size_t recordSize_;
    std::string name_;
    int fd_ = -1;
    bool readOnly_ = false;
    /// The position in bytes: every move of it is this object's own read, write or seek.
    std::int64_t position_ = 0;
    std::int64_t sizeAtOpen_ = -1; ///< for a file opened only for reading; -1 otherwise
    /// For a file opened only for reading: the path it was opened under and what told its state
    /// then.
    std::string openedPath_;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    std::int64_t seconds_ = 0;
    std::int64_t nanoseconds_ = 0;
};

} // namespace qv97::platform
