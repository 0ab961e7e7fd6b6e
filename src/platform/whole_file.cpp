/** @file whole_file.cpp The temporary-file-and-rename write of a whole file. */
#include "platform/whole_file.h"

#include "platform/os/directories.h"
#include "platform/os/error.h"
#include "platform/os/file_io.h"
#include "platform/os/names.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <string_view>

namespace qv97::platform {

namespace {

/// The directory part of a path ("." for a bare name), for the new file and the flush.
std::string DirectoryOf(const std::string& path) {
    const std::size_t separator = path.find_last_of(os::PathSeparators());
    if (separator == std::string::npos) {
        return ".";
    }
    return separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
}

/// A new file beside the one it is to replace, removed unless kept (MakeNewFile).
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& prefix) : error_(MakeNewFile(prefix, file_, path_)) {}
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

os::Error MakeNewFile(const std::string& prefix, os::Descriptor& file, std::string& path) {
    constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    os::OpenMode mode;
    mode.access = os::Access::ReadWrite;
    mode.disposition = os::Disposition::CreateNew;
    mode.followLink = false;
    constexpr int kTries = 100;
    os::Error made;
    for (int i = 0; i < kTries; ++i) {
        path = prefix;
        for (int k = 0; k < 6; ++k) {
            path += kLetters[random() % kLetters.size()];
        }
        made = os::OpenFile(path, mode, file);
        if (made.failure != os::Failure::Exists) {
            break;
        }
    }
    return made;
}

std::optional<std::string> WriteWholeFile(const std::string& path,
                                          std::span<const std::uint8_t> bytes) {
    const std::string dir = DirectoryOf(path);
    const std::size_t separator = path.find_last_of(os::PathSeparators());
    const std::string base = separator == std::string::npos ? path : path.substr(separator + 1);
    if (base.empty()) {
        return path + ": names a directory, not a file";
    }
    TemporaryFile tmp(path.substr(0, path.size() - base.size()) + "." + base + ".");
    if (tmp.error().Failed()) {
        return path + ": cannot create a file in " + dir + ": " + os::Describe(tmp.error());
    }
    std::size_t put = 0;
    if (const os::Error wrote = os::WriteAll(tmp.file(), bytes.data(), bytes.size(), put);
        wrote.Failed()) {
        return path + ": cannot write: " +
               (wrote.native == 0 ? std::string(std::strerror(ENOSPC)) : os::Describe(wrote));
    }
    if (const os::Error flushed = os::Flush(tmp.file()); flushed.Failed()) {
        return path + ": cannot flush to the disk: " + os::Describe(flushed);
    }
    if (const os::Error closed = tmp.file().Close(); closed.Failed()) {
        return path + ": cannot write: " + os::Describe(closed);
    }
    if (const os::Error renamed = os::RenameReplace(tmp.path(), path); renamed.Failed()) {
        return path + ": cannot put the file in place: " + os::Describe(renamed);
    }
    tmp.Keep();
    // The rename itself reaches the disk only with its directory.
    os::FlushDirectory(dir);
    return std::nullopt;
}

} // namespace qv97::platform
