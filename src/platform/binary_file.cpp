/** @file binary_file.cpp Record files and byte files over the operating system's open files. */
#include "platform/binary_file.h"

#include "platform/os/locks.h"
#include "platform/os/names.h"

namespace qv97::platform {

namespace {
/// `record` records of `size` bytes as a byte offset; false when it is negative or too large.
bool ByteOffset(std::int64_t record, std::size_t size, std::int64_t& offset) {
    return record >= 0 && !__builtin_mul_overflow(record, static_cast<std::int64_t>(size), &offset);
}

/// The status of an offset that cannot be (EINVAL): an invalid access code.
constexpr std::uint16_t kBadOffset = status::kInvalidAccessCode;
} // namespace

BinaryFile::BinaryFile(FileServices& files, std::size_t recordSize)
    : files_(files), recordSize_(recordSize == 0 ? 1 : recordSize) {}

BinaryFile::~BinaryFile() = default;

void BinaryFile::Assign(std::string_view dosPath) {
    name_ = std::string(dosPath);
}

bool BinaryFile::Usable() {
    if (files_.Blocked()) {
        return false;
    }
    if (!file_.IsOpen()) {
        files_.SetPending(status::kFileNotOpen);
        return false;
    }
    return files_.Call();
}

void BinaryFile::Open(const os::OpenMode& mode) {
    const FileServices::Scope scope(files_);
    if (files_.Blocked() || !files_.Call()) {
        return;
    }
    if (name_.empty()) {
        files_.SetPending(status::kFileNotAssigned);
        return;
    }
    file_.Reset();
    // A directory, a pipe or a device is refused (status 5, 163) before anything is read.
    os::FileState opened;
    const auto attempt = [&](const std::string& path) {
        return os::OpenRegularFile(path, mode, file_, opened);
    };
    // A file that is only opened is tried under its name as given first, and looked up without
    // regard to case only when it is not there; a file that may be created is looked up first,
    // so that it is never created beside an existing one whose name differs in case. An
    // exclusive create replaces nothing: the name as given.
    std::string path;
    os::Error error;
    switch (mode.disposition) {
    case os::Disposition::Existing:
        path = files_.GivenThenResolved(name_, error, attempt);
        break;
    case os::Disposition::CreateNew:
        path = NormalizePath(name_);
        error = attempt(path);
        break;
    case os::Disposition::CreateOrTruncate:
    case os::Disposition::OpenOrCreate:
        path = files_.Resolve(name_);
        error = attempt(path);
        break;
    }
    foundDirectory_ = error.failure == os::Failure::Directory;
    if (error.Failed()) {
        files_.SetPendingForPath(error, path);
        return;
    }
    if (mode.disposition != os::Disposition::Existing) {
        files_.Changed(path, true);
    }
    readOnly_ = mode.access == os::Access::Read;
    lockedPath_ = path;
    position_ = 0;
    sizeAtOpen_ = -1;
    if (readOnly_) {
        sizeAtOpen_ = opened.size;
        openedPath_ = std::move(path);
        stateAtOpen_ = opened;
    }
}

bool BinaryFile::Unchanged() const {
    os::EntryStatus now;
    return file_.IsOpen() && sizeAtOpen_ >= 0 &&
           !os::StatusOf(openedPath_, os::Follow::Link, now).Failed() && now.state == stateAtOpen_;
}

void BinaryFile::Reset(bool readOnly) {
    Open({readOnly ? os::Access::Read : os::Access::ReadWrite, os::Disposition::Existing});
}

void BinaryFile::Rewrite() {
    Open({os::Access::ReadWrite, os::Disposition::CreateOrTruncate});
}

void BinaryFile::CreateNew() {
    Open({os::Access::ReadWrite, os::Disposition::CreateNew});
}

bool BinaryFile::TryLock() {
    bool held = false;
    os::EntryStatus opened;
    os::EntryStatus named;
    if (!file_.IsOpen()) {
        return false;
    }
    if (os::TryLock(file_, held).Failed()) {
        return true;
    }
    return held && !os::StateOf(file_, opened).Failed() &&
           !os::StatusOf(lockedPath_, os::Follow::No, named).Failed() &&
           opened.state.SameEntry(named.state);
}

void BinaryFile::Close() {
    if (!file_.IsOpen()) {
        files_.SetPending(status::kFileNotOpen);
        return;
    }
    if (!files_.Call()) {
        file_.Reset(); // a failed close still releases the file
        return;
    }
    if (const os::Error error = file_.Close(); error.Failed()) {
        files_.SetPending(error.status);
    }
}

std::size_t BinaryFile::ReadBytes(void* data, std::size_t bytes, std::optional<std::int64_t> at) {
    auto* out = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < bytes) {
        std::size_t got = 0;
        const os::Error error = at ? os::ReadSomeAt(file_, out + done, bytes - done,
                                                    *at + static_cast<std::int64_t>(done), got)
                                   : os::ReadSome(file_, out + done, bytes - done, got);
        if (error.Failed()) {
            files_.SetPending(error.status);
            break;
        }
        if (got == 0) {
            break;
        }
        done += got;
        // A read that came back short at the size the file had when it was opened has met its
        // end: no read more to be told so. A file that grew since fills the read past that size.
        if (done < bytes && sizeAtOpen_ >= 0 &&
            (at ? *at : position_) + static_cast<std::int64_t>(done) == sizeAtOpen_) {
            break;
        }
    }
    if (!at) {
        position_ += static_cast<std::int64_t>(done);
    }
    return done;
}

std::size_t BinaryFile::WriteBytes(const void* data, std::size_t bytes) {
    const std::size_t allowed = files_.AllowWrite(bytes);
    const std::size_t done = WriteAllowed(data, allowed);
    if (done == allowed && done < bytes) {
        files_.SetPending(status::kDiskFull);
    }
    return done;
}

std::size_t BinaryFile::WriteAllowed(const void* data, std::size_t bytes) {
    std::size_t done = 0;
    if (const os::Error error = os::WriteAll(file_, data, bytes, done); error.Failed()) {
        files_.SetPending(error.status);
    }
    position_ += static_cast<std::int64_t>(done);
    return done;
}

bool BinaryFile::Read(void* record) {
    if (!Usable()) {
        return false;
    }
    if (ReadBytes(record, recordSize_) < recordSize_) {
        files_.SetPending(status::kDiskRead);
        return false;
    }
    return true;
}

bool BinaryFile::ReadAt(std::int64_t record, void* out) {
    if (!Usable()) {
        return false;
    }
    std::int64_t offset = 0;
    if (!ByteOffset(record, recordSize_, offset)) {
        files_.SetPending(kBadOffset);
        return false;
    }
    if (ReadBytes(out, recordSize_, offset) < recordSize_) {
        files_.SetPending(status::kDiskRead);
        return false;
    }
    return true;
}

void BinaryFile::Write(const void* record) {
    WriteRecords(record, 1);
}

void BinaryFile::WriteRecords(const void* records, std::size_t count) {
    // The records the calls let through (a failure stops them, a write budget may cut the last
    // one short) go to the system in one write.
    std::size_t allowed = 0;
    bool cut = false;
    for (std::size_t i = 0; i < count && !cut; ++i) {
        if (!Usable()) {
            break;
        }
        if (readOnly_) {
            files_.SetPending(status::kFileNotOpenForOutput);
            break;
        }
        const std::size_t granted = files_.AllowWrite(recordSize_);
        allowed += granted;
        cut = granted < recordSize_;
    }
    if (allowed == 0 && !cut) {
        return;
    }
    const std::size_t done = WriteAllowed(records, allowed);
    if (cut && done == allowed) {
        files_.SetPending(status::kDiskFull);
    }
}

std::size_t BinaryFile::BlockRead(void* buffer, std::size_t count) {
    std::size_t bytes = 0;
    if (!Usable() || count == 0) {
        return 0;
    }
    if (__builtin_mul_overflow(count, recordSize_, &bytes)) {
        files_.SetPending(kBadOffset);
        return 0;
    }
    const std::size_t done = ReadBytes(buffer, bytes);
    const std::size_t partial = done % recordSize_;
    std::int64_t at = 0;
    // Leave the position on the record after the last whole one.
    if (partial != 0 &&
        !os::Seek(file_, -static_cast<std::int64_t>(partial), os::From::Current, at).Failed()) {
        position_ = at;
    }
    return done / recordSize_;
}

std::size_t BinaryFile::BlockWrite(const void* buffer, std::size_t count) {
    std::size_t bytes = 0;
    if (!Usable() || count == 0) {
        return 0;
    }
    if (readOnly_) {
        files_.SetPending(status::kFileNotOpenForOutput);
        return 0;
    }
    if (__builtin_mul_overflow(count, recordSize_, &bytes)) {
        files_.SetPending(kBadOffset);
        return 0;
    }
    return WriteBytes(buffer, bytes) / recordSize_;
}

void BinaryFile::Seek(std::int64_t record) {
    if (!Usable()) {
        return;
    }
    std::int64_t offset = 0;
    if (!ByteOffset(record, recordSize_, offset)) {
        files_.SetPending(kBadOffset);
        return;
    }
    std::int64_t at = 0;
    if (const os::Error error = os::Seek(file_, offset, os::From::Start, at); error.Failed()) {
        files_.SetPending(error.status);
        return;
    }
    position_ = at;
}

std::int64_t BinaryFile::FilePos() {
    if (!Usable()) {
        return 0;
    }
    return position_ / static_cast<std::int64_t>(recordSize_);
}

std::int64_t BinaryFile::FileSize() {
    if (!Usable()) {
        return 0;
    }
    const std::int64_t size = Size();
    return size < 0 ? 0 : size / static_cast<std::int64_t>(recordSize_);
}

std::int64_t BinaryFile::Size() {
    if (sizeAtOpen_ >= 0) {
        return sizeAtOpen_;
    }
    os::EntryStatus now;
    if (const os::Error error = os::StateOf(file_, now); error.Failed()) {
        files_.SetPending(error.status);
        return -1;
    }
    return now.state.size;
}

bool BinaryFile::Eof() {
    if (!Usable()) {
        return true;
    }
    const std::int64_t size = Size();
    return size < 0 || position_ >= size;
}

void BinaryFile::SeekEnd() {
    if (!Usable()) {
        return;
    }
    std::int64_t at = 0;
    if (const os::Error error = os::Seek(file_, 0, os::From::End, at); error.Failed()) {
        files_.SetPending(error.status);
        return;
    }
    position_ = at;
}

void BinaryFile::Flush() {
    if (!Usable()) {
        return;
    }
    if (const os::Error error = os::Flush(file_); error.Failed()) {
        files_.SetPending(error.status);
    }
}

} // namespace qv97::platform
