/** @file output_file.cpp Outputs written beside their names and switched into place, and the
 * paths refused for them. */
#include "batch/output_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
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
    temporary_ = path + ".part-XXXXXX";
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error = Failure(what_, path_, errno);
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
