/** @file file_io.cpp Whole-file reads and the temporary-file-and-rename write. */
#include "file_io.h"

#include "client_json.h"
#include "platform/os/error.h"
#include "platform/os/file_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv97::clientjson {

namespace {

std::string SystemReason(int err) {
    return std::strerror(err);
}

/// The directory part of a path ("." for a bare name), for the temporary file and the flush.
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

/// Closes a descriptor and removes a temporary file unless released.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string pattern) : path_(std::move(pattern)) {
        fd_ = ::mkstemp(path_.data());
    }
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!kept_) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] const std::string& path() const { return path_; }
    /// Closes the descriptor; returns false (errno set) when the close reports an error.
    bool Close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0;
    }
    void Keep() { kept_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

} // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    // Never waits on a pipe or reads a device without end: only a regular file is read.
    namespace os = qv97::platform::os;
    os::Descriptor file;
    os::FileState state;
    if (const os::Error opened = os::OpenRegularFile(path, {}, file, state); opened.Failed()) {
        if (opened.native == EISDIR) {
            throw Error(path + ": is a directory");
        }
        if (opened.failure == os::Failure::NotAFile) {
            throw Error(path + ": is not a regular file (a pipe or a device)");
        }
        throw Error(path + ": cannot open: " + SystemReason(opened.native));
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        std::size_t n = 0;
        if (const os::Error read = os::ReadSome(file, buffer, sizeof buffer, n); read.Failed()) {
            throw Error(path + ": cannot read: " + SystemReason(read.native));
        }
        if (n == 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string dir = DirectoryOf(path);
    const std::size_t slash = path.find_last_of('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) {
        throw Error(path + ": names a directory, not a file");
    }
    TemporaryFile tmp(dir + "/." + base + ".XXXXXX");
    if (tmp.fd() < 0) {
        throw Error(path + ": cannot create a file in " + dir + ": " + SystemReason(errno));
    }
    // mkstemp creates the file for its owner only; give it the mode a plain create would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(tmp.fd(), 0666 & ~mask) != 0) {
        throw Error(path + ": cannot set the file mode: " + SystemReason(errno));
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(tmp.fd(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Error(path + ": cannot write: " + SystemReason(errno));
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(tmp.fd()) != 0) {
        throw Error(path + ": cannot flush to the disk: " + SystemReason(errno));
    }
    if (!tmp.Close()) {
        throw Error(path + ": cannot write: " + SystemReason(errno));
    }
    if (::rename(tmp.path().c_str(), path.c_str()) != 0) {
        throw Error(path + ": cannot put the file in place: " + SystemReason(errno));
    }
    tmp.Keep();
    // The rename itself reaches the disk only with its directory.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace qv97::clientjson
