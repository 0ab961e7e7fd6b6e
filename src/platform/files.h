/** @file files.h File services of the old platform: DOS-style names on a case-sensitive disk,
 * wildcard search, files of fixed-size records and byte blocks, and the pending status of the
 * last file operation. */
#pragma once

#include <cstddef>
#include <cstdint>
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
inline constexpr std::uint16_t kHardwareFailure = 162;
} // namespace status

/// Maps an errno value onto the status codes above.
std::uint16_t StatusFromErrno(int err);

/// A DOS name with "\" or "/" separators in the host's form ("/" only; a drive letter is kept as
/// a plain component).
std::string NormalizePath(std::string_view dosPath);

/// The path on disk for a name of the suite: the exact name when it exists, otherwise each
/// component looked up without regard to the case of its letters. A component that cannot be
/// found is kept as given, so the result also names a file that is about to be created.
std::string ResolvePath(std::string_view dosPath);

/// DOS wildcard match of one 8.3 name: "?" matches one character or nothing at the end of the
/// name or extension part, "*" the rest of that part; letters compare without case.
bool MatchDosWildcard(std::string_view pattern, std::string_view name);

struct DirEntry {
    std::string name;     ///< the entry's name as it is on disk
    std::string path;     ///< the directory's resolved path followed by the name
    bool isDirectory = false;
    std::uint64_t size = 0;
};

/// Simulated failures for tests of what a failed write must not lose.
struct FaultPlan {
    /// Bytes that writes may still put on disk before the disk counts as full (status 101).
    std::optional<std::uint64_t> writeBudget;
    /// Number of record or block writes that succeed before the next one fails (status 101).
    std::optional<std::uint64_t> writesBeforeFailure;
};

/// The file services of one program run. Every operation leaves its status pending; the status is
/// taken (and cleared) by IoResult. While a status is pending, further operations do nothing and
/// keep it, so the first error of a sequence is the one reported.
class FileServices {
public:
    std::uint16_t IoResult(); ///< takes the pending status and clears it
    [[nodiscard]] std::uint16_t Pending() const { return pending_; }
    void SetPending(std::uint16_t status); ///< keeps an earlier pending error
    void ClearPending() { pending_ = 0; }

    /// Every entry (directories and hidden entries included) of the directory of `pattern` whose
    /// name matches its last component, in a stable (name) order. Sets status 3 when the directory
    /// is missing; an empty result with an existing directory leaves status 2.
    std::vector<DirEntry> FindFiles(std::string_view pattern);
    bool Exists(std::string_view dosPath);          ///< any entry matches; status cleared after
    void Erase(std::string_view dosPath);
    void Rename(std::string_view from, std::string_view to);
    void MakeDirectory(std::string_view dosPath);
    /// The first line of a text file (without its line end), or nothing with the status set.
    std::optional<std::string> ReadFirstLine(std::string_view dosPath, std::size_t maxLength);
    /// The process's current directory.
    static std::string CurrentDirectory();

    FaultPlan faults;

private:
    friend class BinaryFile;
    bool Blocked() const { return pending_ != 0; }
    /// Consumes the fault plan for a write of `bytes`; false when the write must fail.
    bool AllowWrite(std::size_t bytes, std::size_t& allowed);
    std::uint16_t pending_ = 0;
};

/// An untyped file (record size 1) or a file of fixed-size records, opened and closed explicitly.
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

    void Reset(bool readOnly = true); ///< opens an existing file at its start
    void Rewrite();                   ///< creates the file, truncating an existing one
    void Close();

    /// Reads one record; a short read leaves status 100 and returns false.
    bool Read(void* record);
    /// Writes one record; a short write leaves status 101.
    void Write(const void* record);
    /// Reads up to `count` records; returns how many were read whole.
    std::size_t BlockRead(void* buffer, std::size_t count);
    /// Writes `count` records; returns how many were written whole (short: status 101).
    std::size_t BlockWrite(const void* buffer, std::size_t count);

    void Seek(std::int64_t record);
    [[nodiscard]] std::int64_t FilePos();
    [[nodiscard]] std::int64_t FileSize(); ///< in whole records
    [[nodiscard]] bool Eof();
    void SeekEnd();
    /// Flushes written data to the disk (fsync).
    void Flush();

private:
    FileServices& files_;
    std::size_t recordSize_;
    std::string name_;
    int fd_ = -1;
    bool readOnly_ = false;
};

} // namespace qv97::platform
