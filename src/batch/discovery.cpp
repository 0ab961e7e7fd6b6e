/** @file discovery.cpp Finding the clients of last year's directory by their first records. */
#include "batch/discovery.h"

#include "clientstore/client_record.h"
#include "clientstore/names.h"
#include "clientstore/reader.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace qv97::batch {

namespace {

constexpr std::size_t kNumberLength = 9;

bool IsModelNumber(std::string_view number) {
    return number.find("MODEL1") != std::string_view::npos ||
           number.find("MODEL2") != std::string_view::npos;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return platform::MatchDosWildcard(a, b) && a.size() == b.size();
}

/// Reads the first record of a file; false with `problem` set when it has none.
bool ReadFirst(const std::string& path, FicClient& record, std::string& problem) {
    const int fd = platform::OpenFile(path, O_RDONLY, /*followLinks=*/false);
    if (fd < 0) {
        problem = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    while (got < sizeof record) {
        const ssize_t n = ::read(fd, bytes + got, sizeof record - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n < 0) {
                problem = std::string("cannot read the file: ") + std::strerror(errno);
            }
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!problem.empty()) {
        return false;
    }
    if (got < sizeof record) {
        problem = "not a client file: shorter than one record";
        return false;
    }
    if (record.typ != kind::kFirst) {
        problem = "not a client file: it does not begin with a first record";
        return false;
    }
    return true;
}

std::string Utf8(std::string_view ansi) {
    return platform::CodePage::AnsiToUtf8(ansi);
}

} // namespace

std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return folded;
}

std::string ShownNumber(const std::string& number) {
    const auto end = number.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : number.substr(0, end + 1);
}

namespace {

/// The names of `directory` that are named as client files of last year, in byte order (of two
/// names that differ by case only, the first is the one a conversion opens); `error` is set when
/// the directory cannot be read.
std::vector<std::string> LastYearNames(const std::string& directory, char editionCode,
                                       std::string& error) {
    const char letter = editionCode == 'M' ? 'M' : 'J';
    const std::string pattern = std::string("*.?") + letter + "6";
    std::vector<std::string> names;
    DIR* handle = ::opendir(platform::NormalizePath(WithTrailingSeparator(directory)).c_str());
    if (handle == nullptr) {
        error = "cannot read " + directory + ": " + std::strerror(errno);
        return names;
    }
    for (errno = 0; const dirent* entry = ::readdir(handle); errno = 0) {
        const std::string name = entry->d_name;
        if (name.size() == 12 && platform::MatchDosWildcard(pattern, name)) {
            names.push_back(name);
        }
    }
    if (errno != 0) {
        error = "cannot read " + directory + ": " + std::strerror(errno);
    }
    ::closedir(handle);
    std::sort(names.begin(), names.end());
    return names;
}

/// Why the client of a first record cannot be converted from the file `name`, or nothing.
std::string NumberProblem(const std::string& number, const std::string& name, char editionCode) {
    if (ShownNumber(number).empty()) {
        return "the first record names no client";
    }
    if (!IsSafeClientNumber(number)) {
        return "the client number of the first record cannot be used as a file name";
    }
    const std::string expected = ClientFileLastYear(number, editionCode);
    if (!EqualNoCase(expected, name)) {
        return "the first record holds client " + ShownNumber(number) +
               ", whose file of last year is named " + expected;
    }
    return {};
}

} // namespace

Discovery FindClients(const std::string& directory, char editionCode) {
    Discovery found;
    const std::vector<std::string> names = LastYearNames(directory, editionCode, found.error);
    const std::string dir = WithTrailingSeparator(directory);
    std::map<std::string, std::size_t> byNumber;
    for (const std::string& name : names) {
        Candidate c;
        c.file = platform::NormalizePath(dir + name);
        struct stat st {};
        if (::stat(c.file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            continue;
        }
        FicClient record;
        if (ReadFirst(c.file, record, c.problem)) {
            const FirstRecord first = ReadFirstRecord(record);
            c.number = first.NoClient.str();
            c.number.resize(kNumberLength, ' ');
            if (IsModelNumber(c.number)) {
                ++found.models;
                continue;
            }
            c.name = Utf8(first.NomCt.str());
            if (!first.PrenomCt.empty()) {
                c.name += ", " + Utf8(first.PrenomCt.str());
            }
            c.problem = NumberProblem(c.number, name, editionCode);
            if (c.problem.empty()) {
                // Numbers that differ by case only name one file: the first is converted.
                const auto [seen, fresh] =
                    byNumber.emplace(FoldedName(c.number), found.clients.size());
                if (!fresh) {
                    c.problem = "a second file of client " + ShownNumber(c.number) + " (" +
                                found.clients[seen->second].file + " is converted)";
                }
            }
        }
        found.clients.push_back(std::move(c));
    }
    std::stable_sort(
        found.clients.begin(), found.clients.end(), [](const Candidate& a, const Candidate& b) {
            return (a.number.empty() ? a.file : a.number) < (b.number.empty() ? b.file : b.number);
        });
    return found;
}

} // namespace qv97::batch
