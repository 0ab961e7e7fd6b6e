/** @file profile.cpp Initialisation files read with inih, the name looked up as the suite's
 * other files are. */
#include "platform/profile.h"

#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ini.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv97::platform {

namespace {
struct Lookup {
    std::string section;
    std::string key;
    std::string value;
    bool found = false;
};

int OnEntry(void* user, const char* section, const char* name, const char* value) {
    auto* lookup = static_cast<Lookup*>(user);
    // Profile sections and keys are found whatever the case of their letters; the first
    // occurrence of the key wins.
    if (!lookup->found && strcasecmp(section, lookup->section.c_str()) == 0 &&
        strcasecmp(name, lookup->key.c_str()) == 0) {
        lookup->value = value;
        lookup->found = true;
    }
    return 1;
}

/// Larger initialisation files are read line by line as they come (none of the suite's is).
constexpr off_t kWholeFileBytes = 64 * 1024;

/// The content of the open file `fd` of `size` bytes, read in one read when the size tells where
/// it ends: one byte past it is asked, so that a file that grew meanwhile is read on. A read that
/// fails ends it, as it ends a stream.
std::string ReadToEnd(int fd, std::size_t size) {
    std::string bytes(size + 1, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
        if (done == size) {
            break; // short at the size the file had: its end
        }
        if (done == bytes.size()) {
            bytes.resize(bytes.size() * 2); // grown since: read on to its end
        }
    }
    bytes.resize(done);
    return bytes;
}

/// Hands out the lines of a text held in memory exactly as fgets hands out those of a file: at
/// most `size` - 1 characters, up to and with the line end.
char* NextLine(char* line, int size, void* stream) {
    auto& rest = *static_cast<std::string_view*>(stream);
    if (rest.empty() || size < 1) {
        return nullptr;
    }
    const std::size_t end = rest.find('\n');
    const std::size_t take = std::min(end == std::string_view::npos ? rest.size() : end + 1,
                                      static_cast<std::size_t>(size - 1));
    std::memcpy(line, rest.data(), take);
    line[take] = '\0';
    rest.remove_prefix(take);
    return line;
}

/// ini_parse of the file at `path`; a small regular file is read whole first, one read less
/// than a stream takes to see its end.
int ParseFile(const std::string& path, Lookup& lookup) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1; // as ini_parse tells a file it cannot open
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kWholeFileBytes) {
        const std::string text = ReadToEnd(fd, static_cast<std::size_t>(st.st_size));
        ::close(fd);
        std::string_view rest = text;
        return ini_parse_stream(NextLine, &rest, OnEntry, &lookup);
    }
    std::FILE* file = ::fdopen(fd, "r");
    if (file == nullptr) {
        ::close(fd);
        return -1;
    }
    const int parsed = ini_parse_file(file, OnEntry, &lookup);
    std::fclose(file);
    return parsed;
}
} // namespace

std::optional<std::string> ReadProfileString(std::string_view dosPath, std::string_view section,
                                             std::string_view key, std::size_t maxLength) {
    // The file under its name as given first, looked up without regard to case only when it
    // cannot be opened so.
    const std::string given = NormalizePath(dosPath);
    Lookup lookup{std::string(section), std::string(key), {}, false};
    int parsed = ParseFile(given, lookup);
    if (parsed == -1) {
        const std::string path = ResolvePath(dosPath);
        if (path != given) {
            parsed = ParseFile(path, lookup);
        }
    }
    if (parsed < 0) {
        return std::nullopt;
    }
    return lookup.value.substr(0, maxLength);
}

} // namespace qv97::platform
