/** @file discovery.cpp Finding the clients of last year's directory by their first records. */
#include "batch/discovery.h"

#include "clientstore/client_record.h"
#include "clientstore/names.h"
#include "clientstore/reader.h"
#include "messages/error_reporting.h"
#include "model/host_parameters.h"
#include "model/tax_year.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/os/directories.h"
#include "platform/os/file_io.h"
#include "platform/os/names.h"
#include "platform/system.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace qv97::batch {

namespace {

namespace os = platform::os;

// FindClients pads or cuts numbers to this width, so a number stored without its trailing blanks
// compares equal to one stored with them.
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

std::vector<std::string> ListDirectory(const std::string& directory, std::string& error,
                                       const platform::FileCalls& calls) {
    std::vector<std::string> names;
    os::Directory handle;
    if (const os::Error failed =
            os::OpenForListing(platform::NormalizePath(WithTrailingSeparator(directory)), handle);
        failed.Failed()) {
        error = "cannot read the directory " + directory + ": " + os::Describe(failed);
        return names;
    }
    os::Error failed = os::ReadNames(handle, names);
    if (const std::uint16_t broken = calls.BreakListing(names); !failed.Failed() && broken != 0) {
        failed = {os::Failure::Other, broken, 0};
    }
    if (failed.Failed()) {
        // A listing cut short is no listing: what it left out may be there.
        error = "cannot read the directory " + directory + " to its end: " +
                (failed.native != 0 ? os::Describe(failed)
                                    : messages::ErrorMessage(failed.status, 'A'));
        names.clear();
    }
    return names;
}

// Blanks inside the number stay: "AB 1  " gives "AB 1". A number made of blanks gives an empty
// string, which NumberProblem uses as its test for a missing number.
std::string ShownNumber(const std::string& number) {
    const auto end = number.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : number.substr(0, end + 1);
}

namespace {

/// The names of `directory` that are named as client files of last year, in byte order (of two
/// names that differ by case only, the first is the one a conversion opens); `error` is set when
/// the directory cannot be read whole.
std::vector<std::string> LastYearNames(const std::string& directory, char editionCode,
                                       const platform::FileCalls& calls, std::string& error) {
    const char letter = editionCode == kEditionM ? kEditionM : kEditionWithQuebecReturn;
    const std::string pattern = std::string("*.?") + letter + kLastYearDigit;
    std::vector<std::string> names;
    for (std::string& name : ListDirectory(directory, error, calls)) {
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
        return "the client number of the first record, " + Utf8(ShownNumber(number)) +
               ", cannot be used as a file name";
    }
    const std::string expected = ClientFileLastYear(number, editionCode);
    if (!platform::EqualNoCase(expected, name)) {
        return "the file holds client " + Utf8(ShownNumber(number)) +
               ", whose file of last year is named " + Utf8(expected) +
               ": a stray copy, not the file of the client its name stands for";
    }
    return {};
}

/// Why an entry named as a client file is not one by its kind (a directory, a link to nothing),
/// or nothing when it is to be read. Pipes, devices and links are refused when it is opened.
std::string KindProblem(const std::string& path) {
    os::EntryStatus entry;
    if (const os::Error looked = os::StatusOf(path, os::Follow::No, entry); looked.Failed()) {
        return "cannot look at the entry: " + os::Describe(looked);
    }
    if (entry.kind == os::EntryKind::Directory) {
        return "a directory, not a client file";
    }
    if (entry.kind != os::EntryKind::Link) {
        return {};
    }
    if (os::StatusOf(path, os::Follow::Link, entry).Failed()) {
        std::error_code ec;
        const auto target = std::filesystem::read_symlink(platform::PathOf(path), ec);
        return "a link to " +
               (ec ? std::string("nothing") : platform::TextOf(target) + ", which is not there");
    }
    return entry.kind == os::EntryKind::Directory ? "a link to a directory, not a client file"
                                                  : std::string();
}

/// Reads the client of the file `name` from its first record into `c` (its number and names,
/// or the problem that keeps it from being converted); false when the file is a model client's
/// own file, which a batch leaves out.
bool TakeFirstRecord(Candidate& c, const std::string& name, char editionCode) {
    FicClient record;
    if (!ReadFirst(c.file, record, c.problem)) {
        return true;
    }
    const FirstRecord first = ReadFirstRecord(record);
    c.number = first.NoClient.str();
    c.number.resize(kNumberLength, ' ');
    if (IsModelNumber(c.number)) {
        const std::string own = ClientFileLastYear(c.number, editionCode);
        if (platform::EqualNoCase(own, name)) {
            return false;
        }
        c.problem = "the file holds the model client " + Utf8(ShownNumber(c.number)) +
                    ", whose file is " + Utf8(own) + ", not a client of the office";
    }
    c.name = Utf8(first.NomCt.str());
    if (!first.PrenomCt.empty()) {
        c.name += ", " + Utf8(first.PrenomCt.str());
    }
    if (c.problem.empty()) {
        c.problem = NumberProblem(c.number, name, editionCode);
    }
    return true;
}

/// The candidate of a file that holds no client of its own: shown under the file's name alone,
/// never under the number or names of the client it may hold.
void NamesNoClient(Candidate& c) {
    c.number.clear();
    c.name.clear();
}

} // namespace

Discovery FindClients(const std::string& directory, char editionCode,
                      const platform::FileCalls& calls) {
    Discovery found;
    const std::vector<std::string> names =
        LastYearNames(directory, editionCode, calls, found.error);
    if (!found.error.empty()) {
        return found;
    }
    const std::string dir = WithTrailingSeparator(directory);
    std::map<std::string, std::size_t> byNumber;
    for (const std::string& name : names) {
        Candidate c;
        c.file = platform::NormalizePath(dir + name);
        // Every entry under a client file's name is either a client or a reason, never passed
        // over in silence; only the model clients' own files are left out.
        c.problem = KindProblem(c.file);
        if (c.problem.empty() && !TakeFirstRecord(c, name, editionCode)) {
            ++found.models;
            continue;
        }
        if (c.problem.empty()) {
            // Numbers that differ by case only name one file: the first is converted.
            const auto [seen, fresh] = byNumber.emplace(FoldedName(c.number), found.clients.size());
            if (!fresh) {
                c.problem = "a second file of client " + Utf8(ShownNumber(c.number)) + " beside " +
                            found.clients[seen->second].file + ", which is the one converted";
            }
        }
        if (!c.problem.empty()) {
            NamesNoClient(c);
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
