/** @file discovery.cpp Finding the clients of last year's directory by their first records. */
#include "batch/discovery.h"

#include "clientstore/client_record.h"
#include "clientstore/names.h"
#include "clientstore/reader.h"
#include "model/host_parameters.h"
#include "model/tax_year.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/os/directories.h"
#include "platform/os/file_io.h"
#include "platform/os/names.h"

#include <algorithm>
#include <map>

namespace qv97::batch {

namespace {

namespace os = platform::os;

constexpr std::size_t kNumberLength = 9;

bool IsModelNumber(std::string_view number) {
    return number.find("MODEL1") != std::string_view::npos ||
           number.find("MODEL2") != std::string_view::npos;
}

/// Reads the first record of a file; false with `problem` set when it has none.
bool ReadFirst(const std::string& path, FicClient& record, std::string& problem) {
    // The rule qv97conv follows: a link within the directory is the client's file, one out of it
    // is another office's client.
    if (const auto target = platform::LinkOutOfDirectory(path)) {
        problem = "the file is a link to " + *target +
                  ", in another directory; a client is converted only from its own directory";
        return false;
    }
    os::Descriptor file;
    os::FileState state;
    const os::Error opened = os::OpenRegularFile(path, {}, file, state);
    if (opened.failure == os::Failure::NotAFile) {
        problem = "not a regular file (a pipe or a device): it is not read";
        return false;
    }
    if (opened.Failed()) {
        problem = "cannot open the file: " + os::Describe(opened);
        return false;
    }
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    while (got < sizeof record) {
        std::size_t n = 0;
        if (const os::Error read = os::ReadSome(file, bytes + got, sizeof record - got, n);
            read.Failed()) {
            problem = "cannot read the file: " + os::Describe(read);
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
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

std::vector<std::string> ListDirectory(const std::string& directory, std::string& error) {
    std::vector<std::string> names;
    os::Directory handle;
    if (const os::Error failed =
            os::OpenForListing(platform::NormalizePath(WithTrailingSeparator(directory)), handle);
        failed.Failed()) {
        error = "cannot read the directory " + directory + ": " + os::Describe(failed);
        return names;
    }
    if (const os::Error failed = os::ReadNames(handle, names); failed.Failed()) {
        // A listing cut short is no listing: what it left out may be there.
        error = "cannot read the directory " + directory + " to its end: " + os::Describe(failed);
        names.clear();
    }
    return names;
}

std::string ShownNumber(const std::string& number) {
    const auto end = number.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : number.substr(0, end + 1);
}

namespace {

/// The names of `directory` that are named as client files of last year, in byte order (of two
/// names that differ by case only, the first is the one a conversion opens); `error` is set when
/// the directory cannot be read whole.
std::vector<std::string> LastYearNames(const std::string& directory, char editionCode,
                                       std::string& error) {
    const char letter = editionCode == kEditionM ? kEditionM : kEditionWithQuebecReturn;
    const std::string pattern = std::string("*.?") + letter + kLastYearDigit;
    std::vector<std::string> names;
    for (std::string& name : ListDirectory(directory, error)) {
        if (name.size() == 12 && platform::MatchDosWildcard(pattern, name)) {
            names.push_back(std::move(name));
        }
    }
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
    if (!platform::EqualNoCase(expected, name)) {
        return "the first record holds client " + ShownNumber(number) +
               ", whose file of last year is named " + expected;
    }
    return {};
}

} // namespace

Discovery FindClients(const std::string& directory, char editionCode) {
    Discovery found;
    const std::vector<std::string> names = LastYearNames(directory, editionCode, found.error);
    if (!found.error.empty()) {
        return found;
    }
    const std::string dir = WithTrailingSeparator(directory);
    std::map<std::string, std::size_t> byNumber;
    for (const std::string& name : names) {
        Candidate c;
        c.file = platform::NormalizePath(dir + name);
        // A directory named as a client file is no client; anything else under such a name is
        // either a client or a reason, never passed over in silence.
        os::EntryStatus entry;
        if (!os::StatusOf(c.file, os::Follow::Link, entry).Failed() &&
            entry.kind == os::EntryKind::Directory) {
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
