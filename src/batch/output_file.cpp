/** @file output_file.cpp Outputs written beside their names and switched into place, and the
 * paths refused for them. */
#include "batch/output_file.h"

#include "batch/discovery.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv97::batch {

namespace {

namespace fs = std::filesystem;

std::string Failure(const std::string& what, const std::string& path, int err) {
    return "cannot write the " + what + " " + path + ": " + std::strerror(err);
}

/// A path made absolute, with its links and "." and ".." steps resolved as far as it exists.
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::absolute(path, ec).lexically_normal() : resolved;
}

bool Inside(const fs::path& path, const fs::path& directory) {
    const auto [end, at] =
        std::mismatch(directory.begin(), directory.end(), path.begin(), path.end());
    // A trailing separator of the directory reads as an empty last step.
    return end == directory.end() || (std::next(end) == directory.end() && end->empty());
}

/// Whether a name is that of a client file, of either year, or of what a save writes beside
/// one: eight characters, a dot, a ninth, the product letter J or M and a year digit or the
/// last letter of the save's new file or backup (any case).
bool ClientFileLike(const std::string& name) {
    if (name.size() != 12 || name[8] != '.') {
        return false;
    }
    const char letter = static_cast<char>(name[10] & ~0x20);
    const char last = static_cast<char>(name[11] & ~0x20);
    return (letter == 'J' || letter == 'M') &&
           (name[11] == '6' || name[11] == '7' || last == 'K' || last == 'N');
}

/// What an output's name is followed by while it is written: the six characters after it are
/// the ones mkostemp chooses.
constexpr std::string_view kPartMark = ".part-";
constexpr std::size_t kPartLetters = 6;

/// Whether `name` is that of a file a batch writes an output named `output` in: the name, the
/// mark and six letters or digits.
bool PartOf(std::string_view name, std::string_view output) {
    if (name.size() != output.size() + kPartMark.size() + kPartLetters ||
        !name.starts_with(output) || name.substr(output.size(), kPartMark.size()) != kPartMark) {
        return false;
    }
    return std::all_of(name.end() - kPartLetters, name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

bool SameEntry(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/// Removes the files a batch that is no longer running (killed, or the power cut) left beside
/// the output `path` while it wrote it: only those named so exactly, regular files of this user
/// (not links), and whose lock no running batch holds (each batch holds the lock of its own
/// while it runs, as it holds its private directory's).
void SweepLeftParts(const std::string& path) {
    const fs::path output(path);
    const fs::path dir = output.has_parent_path() ? output.parent_path() : fs::path(".");
    const std::string name = output.filename().string();
    std::string ignored;
    for (const std::string& entry : ListDirectory(dir.string(), ignored)) {
        if (!PartOf(entry, name)) {
            continue;
        }
        const std::string part = (dir / entry).string();
        struct stat named {};
        if (::lstat(part.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != ::geteuid()) {
            continue;
        }
        const int fd = ::open(part.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        struct stat still {};
        // Held by this sweep while it goes: a second batch sweeping at once passes it by, and
        // the name is removed only while it is still the file locked.
        if (::fstat(fd, &opened) == 0 && SameEntry(opened, named) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(part.c_str(), &still) == 0 &&
            SameEntry(still, opened)) {
            ::unlink(part.c_str());
        }
        ::close(fd);
    }
}

} // namespace

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temporary_.c_str());
    }
}

bool OutputFile::Create(const std::string& path, const char* what, std::string& error) {
    path_ = path;
    what_ = what;
    SweepLeftParts(path);
    // The file is locked for as long as the batch runs: the sweep of a batch started meanwhile
    // leaves it alone. One that such a sweep took between its making and its lock is made anew.
    constexpr int kTries = 8;
    for (int i = 0; i < kTries && fd_ < 0; ++i) {
        temporary_ = path + std::string(kPartMark) + std::string(kPartLetters, 'X');
        fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
        if (fd_ < 0) {
            error = Failure(what_, path_, errno);
            return false;
        }
        const bool locked = ::flock(fd_, LOCK_EX) == 0;
        struct stat opened {};
        struct stat named {};
        const bool ours = ::fstat(fd_, &opened) == 0 && ::lstat(temporary_.c_str(), &named) == 0 &&
                          SameEntry(opened, named);
        if (locked && ours) {
            break;
        }
        if (ours) {
            ::unlink(temporary_.c_str());
        }
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        error = Failure(what_, path_, EAGAIN);
        return false;
    }
    // The permissions a file created under its name would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    return true;
}

bool OutputFile::Write(std::string_view bytes) {
    while (fd_ >= 0 && writeError_ == 0 && !bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            writeError_ = n < 0 ? errno : EIO;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return fd_ >= 0 && writeError_ == 0;
}

bool OutputFile::Commit(std::string& error) {
    if (fd_ < 0) {
        error = Failure(what_, path_, EBADF);
        return false;
    }
    int err = writeError_;
    if (err == 0 && ::fsync(fd_) != 0) {
        err = errno;
    }
    if (::close(fd_) != 0 && err == 0) {
        err = errno;
    }
    fd_ = -1;
    if (err == 0 && ::rename(temporary_.c_str(), path_.c_str()) != 0) {
        err = errno;
    }
    if (err != 0) {
        ::unlink(temporary_.c_str());
        error = Failure(what_, path_, err);
        return false;
    }
    const std::string dir = fs::path(path_).parent_path().string();
    if (const int d = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return true;
}

std::string RefusedOutput(const std::string& path, const BatchOptions& options) {
    const fs::path resolved = Resolved(path);
    if (ClientFileLike(resolved.filename().string()) ||
        ClientFileLike(fs::path(path).filename().string())) {
        return path + " is named like a client file";
    }
    for (const auto& [directory, which] :
         {std::pair{&options.hostDirectory, "the host's directory"},
          {&options.lastYearDirectory, "last year's directory"},
          {&options.thisYearDirectory, "this year's directory"}}) {
        if (Inside(resolved, Resolved(*directory))) {
            return path + " is inside " + which + " " + *directory;
        }
    }
    return {};
}

} // namespace qv97::batch
