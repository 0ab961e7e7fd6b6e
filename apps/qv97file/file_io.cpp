/** @file file_io.cpp Whole-file reads and the temporary-file-and-rename write. */
#include "file_io.h"

#include "client_json.h"
#include "platform/os/directories.h"
#include "platform/os/error.h"
#include "platform/os/file_io.h"
#include "platform/os/names.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <string_view>

namespace qv97::clientjson {

namespace {

namespace os = qv97::platform::os;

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

/// A new file beside the one it is to replace, removed unless kept: its name the file's, after
/// a dot, with six letters or digits that no other file has.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& prefix) {
        constexpr std::string_view kLetters =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        std::random_device random;
        os::OpenMode mode;
        mode.access = os::Access::ReadWrite;
        mode.disposition = os::Disposition::CreateNew;
        mode.followLink = false;
        constexpr int kTries = 100;
        for (int i = 0; i < kTries; ++i) {
            path_ = prefix;
            for (int k = 0; k < 6; ++k) {
                path_ += kLetters[random() % kLetters.size()];
            }
            error_ = os::OpenFile(path_, mode, file_);
            if (error_.failure != os::Failure::Exists) {
                break;
            }
        }
    }
    ~TemporaryFile() {
        file_.Reset();
        if (!kept_ && error_.failure == os::Failure::None) {
            os::RemoveFile(path_);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    /// Why it could not be made (no failure when it was).
    [[nodiscard]] const os::Error& error() const { return error_; }
    [[nodiscard]] os::Descriptor& file() { return file_; }
    [[nodiscard]] const std::string& path() const { return path_; }
    void Keep() { kept_ = true; }

private:
    std::string path_;
    os::Descriptor file_;
    os::Error error_;
    bool kept_ = false;
};

} // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    // Never waits on a pipe or reads a device without end: only a regular file is read.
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
    TemporaryFile tmp(dir + "/." + base + ".");
    if (tmp.error().Failed()) {
        throw Error(path + ": cannot create a file in " + dir + ": " + os::Describe(tmp.error()));
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t put = 0;
        const os::Error wrote =
            os::WriteSome(tmp.file(), bytes.data() + done, bytes.size() - done, put);
        if (wrote.Failed() || put == 0) {
            throw Error(path + ": cannot write: " +
                        (wrote.Failed() ? os::Describe(wrote) : SystemReason(ENOSPC)));
        }
        done += put;
    }
    if (const os::Error flushed = os::Flush(tmp.file()); flushed.Failed()) {
        throw Error(path + ": cannot flush to the disk: " + os::Describe(flushed));
    }
    if (const os::Error closed = tmp.file().Close(); closed.Failed()) {
        throw Error(path + ": cannot write: " + os::Describe(closed));
    }
    if (const os::Error renamed = os::RenameReplace(tmp.path(), path); renamed.Failed()) {
        throw Error(path + ": cannot put the file in place: " + os::Describe(renamed));
    }
    tmp.Keep();
    // The rename itself reaches the disk only with its directory.
    os::FlushDirectory(dir);
}

} // namespace qv97::clientjson
