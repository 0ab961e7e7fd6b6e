/** @file file_io.cpp Open files on a POSIX system: descriptors, read, write, lseek, fsync. */
#include "platform/os/file_io.h"

#include "platform/posix/errno_status.h"
#include "platform/posix/stat.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qv97::platform::os {

namespace {
int Fd(const Descriptor& file) {
    return static_cast<int>(file.Get());
}
} // namespace

void Descriptor::Reset() noexcept {
    if (native_ != kClosed) {
        ::close(static_cast<int>(native_));
        native_ = kClosed;
    }
}

Error Descriptor::Close() {
    if (native_ == kClosed) {
        return {};
    }
    const int rc = ::close(static_cast<int>(native_));
    const int err = errno;
    native_ = kClosed;
    // An interrupted close has closed the descriptor all the same (Linux).
    return rc != 0 && err != EINTR ? posix::ErrorOf(err, posix::Use::Write) : Error{};
}

Error OpenFile(const std::string& path, const OpenMode& mode, Descriptor& file) {
    int flags = (mode.access == Access::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    switch (mode.disposition) {
    case Disposition::Existing:
        break;
    case Disposition::CreateOrTruncate:
        flags |= O_CREAT | O_TRUNC;
        break;
    case Disposition::CreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    case Disposition::OpenOrCreate:
        flags |= O_CREAT;
        break;
    }
    if (!mode.followLink) {
        flags |= O_NOFOLLOW;
    }
    if (!mode.waitOnDevice) {
        flags |= O_NONBLOCK;
    }
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        return posix::LastError();
    }
    file = Descriptor(fd);
    return {};
}

Error OpenRegularFile(const std::string& path, const OpenMode& mode, Descriptor& file,
                      FileState& state) {
    // Without O_NONBLOCK, the open of a pipe waits for a writer, for ever when none comes.
    OpenMode probing = mode;
    probing.waitOnDevice = false;
    Descriptor opened;
    if (const Error error = OpenFile(path, probing, opened); error.Failed()) {
        // A directory is refused by the open itself when it is to be written.
        return error.native == EISDIR ? Error{Failure::Directory, error.status, EISDIR} : error;
    }
    EntryStatus status;
    if (const Error error = StateOf(opened, status); error.Failed()) {
        return error;
    }
    if (status.kind == EntryKind::Directory) {
        return {Failure::Directory, status::kAccessDenied, EISDIR};
    }
    if (status.kind != EntryKind::PlainFile) {
        return {Failure::NotAFile, status::kNotAFile, 0};
    }
    const int fd = Fd(opened);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return posix::LastError();
    }
    file = std::move(opened);
    state = status.state;
    return {};
}

Error StateOf(const Descriptor& file, EntryStatus& status) {
    struct stat st {};
    if (::fstat(Fd(file), &st) != 0) {
        return posix::LastError();
    }
    status = posix::StatusFromStat(st);
    return {};
}

namespace {
/// Makes `call` (a read or write of the system) again while a signal interrupts it; `count`
/// receives the bytes it moved.
template <typename Call>
Error Retried(Call&& call, posix::Use use, std::size_t& count) {
    count = 0;
    for (;;) {
        const ssize_t n = call();
        if (n >= 0) {
            count = static_cast<std::size_t>(n);
            return {};
        }
        if (errno != EINTR) {
            return posix::LastError(use);
        }
    }
}
} // namespace

Error ReadSome(const Descriptor& file, void* data, std::size_t bytes, std::size_t& got) {
    return Retried([&] { return ::read(Fd(file), data, bytes); }, posix::Use::Read, got);
}

Error ReadSomeAt(const Descriptor& file, void* data, std::size_t bytes, std::int64_t offset,
                 std::size_t& got) {
    return Retried([&] { return ::pread(Fd(file), data, bytes, static_cast<off_t>(offset)); },
                   posix::Use::Read, got);
}

Error WriteSome(const Descriptor& file, const void* data, std::size_t bytes, std::size_t& put) {
    return Retried([&] { return ::write(Fd(file), data, bytes); }, posix::Use::Write, put);
}

Error Seek(const Descriptor& file, std::int64_t offset, From from, std::int64_t& at) {
    const int whence = from == From::Start ? SEEK_SET : from == From::Current ? SEEK_CUR : SEEK_END;
    const off_t to = ::lseek(Fd(file), static_cast<off_t>(offset), whence);
    if (to < 0) {
        return posix::LastError();
    }
    at = static_cast<std::int64_t>(to);
    return {};
}

Error Flush(const Descriptor& file) {
    // Descriptors that cannot be synchronised (pipes, some special files) have nothing to flush.
    if (::fsync(Fd(file)) != 0 && errno != EINVAL && errno != EROFS) {
        return posix::LastError(posix::Use::Write);
    }
    return {};
}

} // namespace qv97::platform::os
