/** @file binary_file.h Files of fixed-size records and untyped files of bytes, opened by a DOS
 * name and read and written under the pending status of the file services. */
#pragma once

#include "platform/file_services.h"
#include "platform/os/descriptor.h"
#include "platform/os/file_io.h"
#include "platform/os/file_state.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv97::platform {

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
    [[nodiscard]] bool IsOpen() const { return file_.IsOpen(); }
    /// The path a file opened only for reading was opened under, as found on the disk.
    [[nodiscard]] const std::string& OpenedPath() const { return openedPath_; }
    /// Whether the last open failed because a directory stands under the name (status 5).
    [[nodiscard]] bool FoundDirectory() const { return foundDirectory_; }
    [[nodiscard]] std::size_t RecordSize() const { return recordSize_; }

    /// Opens an existing file at its start (a file already open is closed first); a directory
    /// gives status 5.
    void Reset(bool readOnly = true);
    void Rewrite(); ///< creates the file for reading and writing, truncating an existing one
    /// Creates the file for reading and writing under its name exactly as given, without looking
    /// it up without regard to case; an entry of that very name gives status 5.
    void CreateNew();
    /// Takes the exclusive lock of the open file without waiting, held until the file is closed
    /// (or the process ends): false when another process holds it, when the name the file was
    /// opened under no longer names this file (it was removed or replaced before the lock was
    /// taken), or when the file is not open. A file system that cannot lock files gives true:
    /// nothing is guarded there, as no lock was ever taken. It sets no status.
    bool TryLock();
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
    void Open(const os::OpenMode& mode);
    /// The size in bytes (the one at the open for a file opened only for reading); -1, with the
    /// status set, when it cannot be told.
    std::int64_t Size();

    FileServices& files_;
    std::size_t recordSize_;
    std::string name_;
    os::Descriptor file_;
    bool readOnly_ = false;
    /// The position in bytes: every move of it is this object's own read, write or seek.
    std::int64_t position_ = 0;
    std::int64_t sizeAtOpen_ = -1; ///< for a file opened only for reading; -1 otherwise
    /// For a file opened only for reading: the path it was opened under and its state then.
    std::string openedPath_;
    os::FileState stateAtOpen_;
    std::string lockedPath_; ///< the path the open file was opened under, for TryLock
    bool foundDirectory_ = false;
};

} // namespace qv97::platform
