/** @file output_file.cpp Outputs written beside their names and switched into place, and the
 * paths refused for them. */
#include "batch/output_file.h"

#include "platform/os/directories.h"
#include "platform/os/file_io.h"
#include "platform/os/locks.h"
#include "platform/os/names.h"
#include "platform/system.h"
#include "platform/whole_file.h"

#include <filesystem>

namespace qv97::batch {

namespace {

namespace fs = std::filesystem;

namespace os = platform::os;

std::string Failure(const std::string& what, const std::string& path, const os::Error& err) {
    // A failure of the system in its own words; the two this file finds itself in plain ones.
    std::string why = os::Describe(err);
    if (err.native == 0 && err.status == platform::status::kDiskFull) {
        why = "the disk took nothing more";
    } else if (err.native == 0 && err.status == platform::status::kFileNotOpen) {
        why = "the file is not open";
    }
    return "cannot write the " + what + " " + path + ": " + why;
}

/// A path made absolute, with its links and "." and ".." steps resolved as far as it exists.
fs::path Resolved(const std::string& text) {
    const fs::path path = platform::PathOf(text);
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
    if (file_.IsOpen()) {
        file_.Reset();
        os::RemoveFile(temporary_);
    }
}

bool OutputFile::Create(const std::string& path, const char* what, std::string& error) {
    path_ = path;
    what_ = what;
    // What batches that were killed left beside the name goes first.
    constexpr std::string_view kMark = ".part-";
    platform::SweepLeftOutputs(path, kMark);
    // A name of its own beside `path`: ".part-" and six characters, made anew while one that
    // was made cannot be held.
    constexpr int kTries = 100;
    os::Error failed;
    for (int i = 0; i < kTries; ++i) {
        failed = platform::MakeNewFile(path + std::string(kMark), file_, temporary_);
        if (failed.Failed() || Locked()) {
            break;
        }
    }
    if (failed.Failed() || !file_.IsOpen()) {
        error = Failure(what_, path_,
                        failed.Failed()
                            ? failed
                            : os::Error{os::Failure::Other, platform::status::kAccessDenied, 0});
        return false;
    }
    return true;
}

bool OutputFile::Locked() {
    // Held until the batch ends: the sweep of a batch started meanwhile passes the file by. One
    // that such a sweep took between its making and its lock is made anew.
    bool held = false;
    os::EntryStatus opened;
    os::EntryStatus named;
    const bool ours = !os::StateOf(file_, opened).Failed() &&
                      !os::StatusOf(temporary_, os::Follow::No, named).Failed() &&
                      opened.state.SameEntry(named.state);
    if (!os::TryLock(file_, held).Failed() && held && ours) {
        return true;
    }
    file_.Reset();
    if (ours) {
        os::RemoveFile(temporary_);
    }
    return false;
}

bool OutputFile::Write(std::string_view bytes) {
    if (file_.IsOpen() && !writeError_.Failed()) {
        std::size_t put = 0;
        writeError_ = os::WriteAll(file_, bytes.data(), bytes.size(), put);
    }
    return file_.IsOpen() && !writeError_.Failed();
}

bool OutputFile::Commit(std::string& error) {
    if (!file_.IsOpen()) {
        error = Failure(what_, path_, {os::Failure::Other, platform::status::kFileNotOpen, 0});
        return false;
    }
    os::Error err = writeError_;
    if (!err.Failed()) {
        err = os::Flush(file_);
    }
    if (const os::Error closed = file_.Close(); !err.Failed()) {
        err = closed;
    }
    if (!err.Failed()) {
        err = os::RenameReplace(temporary_, path_);
    }
    if (err.Failed()) {
        os::RemoveFile(temporary_);
        error = Failure(what_, path_, err);
        return false;
    }
    const std::string dir = platform::TextOf(platform::PathOf(path_).parent_path());
    os::FlushDirectory(dir.empty() ? "." : dir);
    return true;
}

std::string RefusedOutput(const std::string& path, const BatchOptions& options) {
    const fs::path resolved = Resolved(path);
    if (ClientFileLike(platform::TextOf(resolved.filename())) ||
        ClientFileLike(platform::TextOf(platform::PathOf(path).filename()))) {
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
