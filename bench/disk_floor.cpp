/** @file disk_floor.cpp The file work of a conversion and nothing else: the least time a
 * conversion of a client can take on a disk. For each client file given: read this year's model
 * client and last year's file whole, recreate the note files of last year's file in a temporary
 * directory and read them back, remove them, and write this year's file durably beside its name
 * (written, flushed to the disk, renamed over the name, the directory flushed).
 * Usage: disk_floor MODELFILE THISYEARDIR TMPDIR LASTYEARFILE... */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kRecord = 506;
constexpr std::size_t kNoteChunk = 495;
constexpr std::size_t kNoteName = 11; ///< offset of a note record's chunk

bool Fail(const std::string& what) {
    std::fprintf(stderr, "disk_floor: %s: %s\n", what.c_str(), std::strerror(errno));
    return false;
}

bool ReadWhole(const std::string& path, std::vector<unsigned char>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Fail(path);
    }
    struct stat st {};
    ::fstat(fd, &st);
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return true;
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

/// The conversion's file work for one client.
bool Convert(const std::string& model, const std::string& lastYear, const std::string& thisYearDir,
             const std::string& tmp) {
    std::vector<unsigned char> modelBytes;
    std::vector<unsigned char> client;
    if (!ReadWhole(model, modelBytes) || !ReadWhole(lastYear, client)) {
        return false;
    }
    // The note records: each note's chunks appended to its file in the temporary directory.
    std::vector<std::string> notes;
    for (std::size_t at = 0; at + kRecord <= client.size(); at += kRecord) {
        if (client[at] != 'T') {
            continue;
        }
        // The note's name: its record's name up to its first "." and then "NOT".
        const std::size_t length = std::min<std::size_t>(client[at + 2], 8);
        std::string stem(reinterpret_cast<const char*>(&client[at + 3]), length);
        stem = stem.substr(0, stem.find('.'));
        const std::string name = tmp + "/" + stem + ".NOT";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0 || !WriteAll(fd, &client[at + kNoteName], kNoteChunk)) {
            return Fail(name);
        }
        ::close(fd);
        if (notes.empty() || notes.back() != name) {
            notes.push_back(name);
        }
    }
    // Packed again by the save, then removed.
    std::vector<unsigned char> note;
    for (const std::string& name : notes) {
        if (!ReadWhole(name, note) || ::unlink(name.c_str()) != 0) {
            return Fail(name);
        }
    }
    // This year's file, as long as last year's, beside its name and switched in.
    const std::string base = lastYear.substr(lastYear.rfind('/') + 1);
    const std::string target = thisYearDir + "/" + base.substr(0, base.size() - 1) + "7";
    const std::string beside = target + ".new";
    const int fd = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || !WriteAll(fd, client.data(), client.size()) || ::fsync(fd) != 0) {
        return Fail(beside);
    }
    ::close(fd);
    if (::rename(beside.c_str(), target.c_str()) != 0) {
        return Fail(target);
    }
    const int dir = ::open(thisYearDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) {
        return Fail(thisYearDir);
    }
    ::close(dir);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs("Usage: disk_floor MODELFILE THISYEARDIR TMPDIR LASTYEARFILE...\n", stderr);
        return 2;
    }
    for (int i = 4; i < argc; ++i) {
        if (!Convert(argv[1], argv[i], argv[2], argv[3])) {
            return 1;
        }
    }
    return 0;
}
