/** @file file_io.cpp Whole-file reads and the temporary-file-and-rename write. */
#include "file_io.h"

#include "client_json.h"
#include "platform/os/error.h"
#include "platform/os/file_io.h"
#include "platform/whole_file.h"

#include <cerrno>
#include <cstring>
#include <optional>

namespace qv97::clientjson {

namespace {

namespace os = qv97::platform::os;

// Callers pass the error number saved in the os::Error, so a later call that changes errno cannot
// alter the reason shown.
std::string SystemReason(int err) {
    return std::strerror(err);
}

} // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    // Never waits on a pipe or reads a device without end: only a regular file is read.
    os::Descriptor file;
    os::FileState state;
    if (const os::Error opened = os::OpenRegularFile(path, {}, file, state); opened.Failed()) {
        // Tested before NotAFile so that a directory is named as one, and the message about a pipe
        // or a device is left for the other cases.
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
    // The end is found by a read that gives 0 bytes, not from a size taken beforehand. An empty
    // file therefore gives an empty vector and no error.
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
    // A returned text means failure. It goes into Error unchanged, and Pack prints it without
    // adding a file name.
    if (const std::optional<std::string> failed = platform::WriteWholeFile(path, bytes)) {
        throw Error(*failed);
    }
}

} // namespace qv97::clientjson
