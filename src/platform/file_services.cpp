/** @file file_services.cpp The file services of one run, over the operating system's services.
 *
 * Its divisions, in order:
 *   1. Looks at the disk by name: whether an entry is there, the entry of a listing or of a
 *      directory that is a name written with other cases.
 *   2. ResolvePath, DisplayPath and LinkOutOfDirectory: names of the suite found on disk
 *      without the run's listings.
 *   3. The pending status, operations and the fault plan's count of calls.
 *   4. Resolve: a name found with the run's listings (DirectoryCache).
 *   5. Searches: FindFiles, FindNames and Exists.
 *   6. Changes by name: Erase, Rename, Replace, Link, SyncDirectory, MakeDirectory.
 *   7. Whole-file reads: ReadPlainFile and ReadFirstLine.
 */
#include "platform/file_services.h"

#include "platform/ascii_case.h"
#include "platform/binary_file.h"
#include "platform/os/directories.h"
#include "platform/os/file_io.h"
#include "platform/os/names.h"
#include "platform/system.h"

#include <algorithm>
#include <cassert>
#include <filesystem>

namespace qv97::platform {

// --- 1. Looks at the disk by name ------------------------------------------------------------

namespace {

bool IsDirectory(const std::string& path) {
    os::EntryStatus status;
    return !os::StatusOf(path, os::Follow::Link, status).Failed() &&
           status.kind == os::EntryKind::Directory;
}

/// The name of `names` equal to `name` without regard to case (the first in byte order when
/// there are several), or nothing.
std::optional<std::string> FindNoCaseIn(const std::vector<std::string>& names,
                                        std::string_view name) {
    const std::string* best = nullptr;
    for (const std::string& entry : names) {
        if (EqualNoCase(entry, name) && (best == nullptr || entry < *best)) {
            best = &entry;
        }
    }
    return best != nullptr ? std::optional<std::string>(*best) : std::nullopt;
}

/// The entry of `dir` whose name equals `name` without regard to case (the first in byte order
/// when there are several), or nothing.
std::optional<std::string> FindNoCase(const std::string& dir, std::string_view name) {
    os::Directory open;
    if (os::OpenForListing(dir, open).Failed()) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    (void)os::ReadNames(open, names); // the names read before an error are looked in all the same
    return FindNoCaseIn(names, name);
}

/// `path` with its last name replaced by the entry of its listing `names` that is that name
/// without regard to case (the name as given when there is none).
std::string WithNameFoundIn(const DosPath& path, const std::vector<std::string>& names) {
    const std::optional<std::string> match = FindNoCaseIn(names, path.Name());
    return match ? path.WithName(*match) : path.Text();
}

/// The path with its last name looked up without regard to case, when the directory before it
/// exists as given (the usual case: a file about to be created, or a name whose case differs):
/// every earlier name then stays as it is, as in the walk of ResolvePath, which is spared its
/// look-up of each directory from the root. Nothing when that directory does not exist as
/// given, or the last name is "." or "..".
std::optional<std::string> ResolveLastName(const DosPath& path) {
    if (!path.NamesEntry()) {
        return std::nullopt;
    }
    const std::string dir(path.Directory());
    if (!dir.empty() && !os::Exists(DirectoryKey(dir))) {
        return std::nullopt;
    }
    const std::optional<std::string> match = FindNoCase(DirectoryKey(dir), path.Name());
    return match ? path.WithName(*match) : path.Text();
}

DirEntry MakeEntry(const std::string& prefix, std::string_view name) {
    DirEntry entry;
    entry.name = std::string(name);
    entry.path = prefix + entry.name;
    const std::string& at = prefix.empty() ? entry.name : entry.path;
    // The entry itself first; only a link is followed, to tell what it leads to (a link that
    // leads nowhere is kept as the link).
    os::EntryStatus status;
    if (os::StatusOf(at, os::Follow::No, status).Failed()) {
        return entry;
    }
    entry.isPlainFile = status.kind == os::EntryKind::PlainFile;
    if (status.kind == os::EntryKind::Link) {
        os::EntryStatus target;
        if (!os::StatusOf(at, os::Follow::Link, target).Failed()) {
            status = target;
        }
    }
    entry.isDirectory = status.kind == os::EntryKind::Directory;
    entry.size =
        status.kind == os::EntryKind::PlainFile ? static_cast<std::uint64_t>(status.state.size) : 0;
    return entry;
}

/// The search of "." or ".." in a directory: the entry itself when the directory exists.
std::vector<DirEntry> SearchDotEntry(const std::string& dirPart, const std::string& name,
                                     std::uint16_t& found) {
    const std::string prefix = dirPart.empty() ? "" : ResolvePath(dirPart);
    if (!IsDirectory(prefix + name)) {
        found = status::kPathNotFound;
        return {};
    }
    return {DirEntry{name, prefix + name, true, 0}};
}

} // namespace

// --- 2. ResolvePath and DisplayPath ----------------------------------------------------------

std::string ResolvePath(std::string_view dosPath) {
    const DosPath given = DosPath::FromDos(dosPath);
    const std::string& path = given.Text();
    if (path.empty() || os::Exists(path)) {
        return path;
    }
    if (std::optional<std::string> resolved = ResolveLastName(given)) {
        return std::move(*resolved);
    }
    const bool trailing = path.back() == '/';
    std::string result = path.front() == '/' ? "/" : "";
    bool lookUp = true; // false once a component is missing: nothing below it can exist
    std::size_t start = result.size();
    while (start < path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string_view component(path.data() + start, end - start);
        std::string candidate = result + std::string(component);
        if (lookUp && component != "." && component != ".." && !os::Exists(candidate)) {
            if (auto match = FindNoCase(result.empty() ? "." : result, component)) {
                candidate = result + *match;
            } else {
                lookUp = false;
            }
        }
        result = std::move(candidate) + '/';
        start = end + 1;
    }
    if (!trailing && result.size() > 1) {
        result.pop_back();
    }
    return result;
}

std::string DisplayPath(std::string_view dosPath) {
    const std::string resolved = ResolvePath(dosPath);
    std::filesystem::path path = PathOf(resolved.empty() ? "." : resolved);
    if (path.is_relative()) {
        path = PathOf(FileServices::CurrentDirectory()) / path;
    }
    path = path.lexically_normal();
    // Without a trailing separator, of either kind ("\" on Windows), except at a root.
    if (!path.has_filename() && path.has_relative_path()) {
        path = path.parent_path();
    }
    return std::string(DosPath::FromHost(TextOf(path)).Bare());
}

bool LiesDirectlyIn(std::string_view file, std::string_view dir) {
    const DosPath shown = DosPath::FromDos(DisplayPath(file));
    return shown.NamesEntry() && DirectoryKey(shown.Directory()) == NormalizePath(DisplayPath(dir));
}

std::optional<std::string> LinkOutOfDirectory(const std::string& path) {
    // The directory of a path with its separator ("/a/", "C:\\a\\", a root as it is), of either
    // kind on Windows.
    const auto directoryOf = [](std::string_view of) {
        std::size_t end = of.size();
        while (end > 0 && of[end - 1] != '/' &&
               of[end - 1] != static_cast<char>(std::filesystem::path::preferred_separator)) {
            --end;
        }
        return of.substr(0, end);
    };
    // The file the name leads to and the directory that holds the name, each with every link
    // followed: a name whose file lies in another directory is a link out of it, whether or not
    // the system shows the name itself as a link (Wine shows a Unix link to a file as the file).
    std::string target;
    if (os::RealPath(path, target).Failed()) {
        return std::nullopt;
    }
    const std::string_view holder = directoryOf(path);
    std::string home;
    if (os::RealPath(holder.empty() ? std::string(".") : std::string(holder), home).Failed()) {
        return std::nullopt;
    }
    const std::string_view where = directoryOf(target);
    if (where == home || (where.size() == home.size() + 1 && where.starts_with(home))) {
        return std::nullopt;
    }
    return target;
}

// --- 3. The pending status, operations and the count of calls --------------------------------

FileServices::Operation::Operation(FileServices& files) : files_(files) {
    files_.cache_.BeginOperation();
}

FileServices::Operation::~Operation() {
    const bool outermost = files_.cache_.EndOperation();
    // A status set in the caller's operation and read by no one hides the first error of the
    // next one (every call does nothing while a status is pending).
    assert(!(outermost && files_.unread_) && "a file status is left pending unread");
    (void)outermost;
}

std::uint16_t FileServices::IoResult() {
    unread_ = false;
    return std::exchange(pending_, status::kOk);
}

void FileServices::SetPending(std::uint16_t status) {
    if (pending_ == status::kOk) {
        pending_ = status;
        unread_ = status != status::kOk;
    }
}

void FileServices::SetPendingForPath(const os::Error& error, const std::string& path) {
    // A name that is not there as given, in a directory that could not be read: whether it is
    // there in another case is not known, and the reading's failure is the one to report.
    if (error.failure == os::Failure::NotFound && unresolved_.status != 0 &&
        unresolved_.path == path) {
        SetPending(unresolved_.status);
        return;
    }
    // A directory whose names were checked in this operation is there.
    const DosPath at = DosPath::FromHost(path);
    const std::string parent = at.DirectoryKey();
    if (error.failure == os::Failure::NotFound && cache_.CheckedNames(parent) == nullptr &&
        !IsDirectory(parent)) {
        SetPending(status::kPathNotFound);
    } else {
        SetPending(error.status);
    }
}

bool FileServices::Call() {
    std::uint16_t failure = status::kOk;
    if (calls_.Call(failure)) {
        return true;
    }
    SetPending(failure);
    return false;
}

std::string FileServices::CurrentDirectory() {
    return os::CurrentDirectory();
}

void FileServices::KnowDirectory(std::string_view dir, std::vector<std::string> names) {
    cache_.Know(DirectoryKey(NormalizePath(dir)), std::move(names));
}

// --- 4. Resolve ------------------------------------------------------------------------------

std::string FileServices::Resolve(std::string_view dosPath) {
    unresolved_ = {};
    const DosPath path = DosPath::FromDos(dosPath);
    if (path.Empty()) {
        return path.Text();
    }
    const bool plainName = path.NamesEntry();
    if (const std::vector<std::string>* names =
            plainName ? cache_.CurrentNames(path.DirectoryKey()) : nullptr) {
        // The directory's names as checked in this operation tell what it holds: the exact name
        // first, then one that differs in case.
        if (std::find(names->begin(), names->end(), path.Name()) != names->end()) {
            return path.Text();
        }
        return WithNameFoundIn(path, *names);
    }
    if (os::Exists(path.Text())) {
        return path.Text();
    }
    if (!plainName) {
        return ResolvePath(dosPath);
    }
    using Answer = DirectoryCache::CaseLookUp::Answer;
    const DirectoryCache::CaseLookUp variant =
        cache_.LookUpCaseVariants(path.DirectoryKey(), path.Name());
    if (variant.answer != Answer::ReadTheDirectory) {
        return variant.answer == Answer::Found ? path.WithName(variant.name) : path.Text();
    }
    // The listing's own look at the directory tells whether it is there as given.
    const DirectoryCache::ListResult listed = cache_.List(path.DirectoryKey());
    if (!listed.Opened()) {
        // A directory of the path that is not there as given (or cannot be read): the walk
        // from the root.
        std::string walked = ResolvePath(dosPath);
        if (!listed.openError.Missing()) {
            unresolved_ = {walked, listed.openError.status};
        }
        return walked;
    }
    const std::optional<std::string> match = FindNoCaseIn(listed.Names(), path.Name());
    std::string resolved = match ? path.WithName(*match) : path.Text();
    if (!match && listed.readError.Failed()) {
        unresolved_ = {resolved, listed.readError.status};
    }
    return resolved;
}

std::string
FileServices::GivenThenResolved(std::string_view dosPath, os::Error& error,
                                const std::function<os::Error(const std::string&)>& attempt) {
    std::string path = NormalizePath(dosPath);
    error = attempt(path);
    if (error.Missing()) {
        std::string resolved = Resolve(dosPath);
        if (resolved != path) {
            path = std::move(resolved);
            error = attempt(path);
        }
    }
    return path;
}

// --- 5. Searches -----------------------------------------------------------------------------

std::vector<DirEntry> FileServices::FindFiles(std::string_view pattern) {
    return Find(pattern, true);
}

std::vector<DirEntry> FileServices::FindNames(std::string_view pattern) {
    return Find(pattern, false);
}

std::vector<DirEntry> FileServices::Find(std::string_view pattern, bool describe) {
    const Scope scope(*this);
    if (Blocked() || !Call()) {
        return {};
    }
    std::uint16_t found = status::kOk;
    std::vector<DirEntry> entries = Search(pattern, found, describe);
    SetPending(found);
    return entries;
}

bool FileServices::Exists(std::string_view dosPath) {
    const Scope scope(*this);
    const DosPath path = DosPath::FromDos(dosPath);
    // A failed look counts as nothing found, as a failed search would.
    bool found = false;
    if (Call()) {
        if (!path.Empty() && !path.HasWildcards()) {
            std::uint16_t ignored = status::kOk;
            found = ExistsPlain(path, ignored);
        } else {
            std::uint16_t ignored = status::kOk;
            found = !Search(dosPath, ignored, false).empty();
        }
    }
    ClearPending();
    return found;
}

std::optional<bool> FileServices::LookFor(std::string_view dosPath) {
    const Scope scope(*this);
    const DosPath path = DosPath::FromDos(dosPath);
    if (Blocked() || !Call()) {
        return std::nullopt;
    }
    std::uint16_t failure = status::kOk;
    const bool found = !path.Empty() && ExistsPlain(path, failure);
    if (failure != status::kOk) {
        SetPending(failure);
        return std::nullopt;
    }
    return found;
}

bool FileServices::ExistsPlain(const DosPath& path, std::uint16_t& failure) {
    failure = status::kOk;
    const auto searched = [&] {
        std::uint16_t status = status::kOk;
        const bool found = !Search(path.Text(), status, false).empty();
        // No entry in a directory that is there, or no such directory: nothing is there.
        if (!found && status != status::kFileNotFound && status != status::kPathNotFound) {
            failure = status;
        }
        return found;
    };
    // Found in the names of its directory when this run has a listing of it, and otherwise,
    // when it is there as given, without searching the directory.
    switch (cache_.Listed(path)) {
    case DirectoryCache::Presence::Listed:
        return true;
    case DirectoryCache::Presence::NotListed:
        return searched();
    case DirectoryCache::Presence::Unknown:
        break;
    }
    os::EntryStatus entry;
    const os::Error looked = os::StatusOf(path.Text(), os::Follow::No, entry);
    if (!looked.Failed()) {
        return true;
    }
    // A name the system could not look at is not known to be missing, unless it is found below.
    const std::uint16_t unseen = looked.Missing() ? status::kOk : looked.status;
    // A name that ends in a separator names a directory: searched, as a wildcard would be.
    const std::string_view name = path.HasTrailingSeparator() ? std::string_view{} : path.Name();
    using Answer = DirectoryCache::CaseLookUp::Answer;
    const DirectoryCache::CaseLookUp variant =
        cache_.LookUpCaseVariants(DirectoryKey(path.Directory()), name);
    const bool found =
        variant.answer == Answer::ReadTheDirectory ? searched() : variant.answer == Answer::Found;
    if (!found && failure == status::kOk) {
        failure = unseen;
    }
    return found;
}

DirectoryCache::ListResult FileServices::ListSearchDirectory(std::string& prefix) {
    // The directory as given first: its name is looked up without regard to case only when it
    // is not there as given (what ResolvePath would return for an existing directory).
    DirectoryCache::ListResult listed = cache_.List(DirectoryKey(prefix));
    if (!listed.Opened() && !prefix.empty() && listed.openError.Missing()) {
        std::string resolved = ResolvePath(prefix);
        if (resolved != prefix) {
            prefix = std::move(resolved);
            listed = cache_.List(DirectoryKey(prefix));
        }
    }
    return listed;
}

std::vector<DirEntry> FileServices::Search(std::string_view pattern, std::uint16_t& found,
                                           bool describe) {
    found = status::kOk;
    std::vector<DirEntry> entries;
    // A trailing separator names the directory itself: look it up in its parent.
    const DosPath path = DosPath::FromDos(pattern);
    if (path.Empty()) {
        found = status::kFileNotFound;
        return entries;
    }
    if (path.Bare() == "/") {
        entries.push_back({"/", "/", true, 0});
        return entries;
    }
    const std::string dirPart(path.Directory());
    const std::string namePattern(path.Name());
    if (namePattern == "." || namePattern == "..") {
        return SearchDotEntry(dirPart, namePattern, found);
    }

    std::string prefix = dirPart;
    const DirectoryCache::ListResult listed = ListSearchDirectory(prefix);
    if (!listed.Opened()) {
        found = listed.openError.failure == os::Failure::NotFound ? status::kPathNotFound
                                                                  : listed.openError.status;
        return entries;
    }
    const bool plain = !path.HasWildcards();
    for (const std::string& name : listed.Names()) {
        if (plain ? MatchesPlainName(namePattern, name) : MatchDosWildcard(namePattern, name)) {
            entries.push_back(describe ? MakeEntry(prefix, name) : DirEntry{name, prefix + name});
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    if (listed.readError.Failed()) {
        found = listed.readError.status;
    } else if (entries.empty()) {
        found = status::kFileNotFound;
    }
    return entries;
}

std::vector<std::string> FileServices::CaseVariantsNow(std::string_view dosPath) {
    const Scope scope(*this);
    std::vector<std::string> found;
    if (Blocked() || !Call()) {
        return found;
    }
    const DosPath path = DosPath::FromDos(dosPath);
    const std::string dir = ResolvePath(path.Directory());
    if (const os::Error error = cache_.CaseVariantsNow(DirectoryKey(dir), path.Name(), found);
        error.Failed()) {
        SetPending(error.failure == os::Failure::NotFound ? status::kPathNotFound : error.status);
        found.clear();
    }
    return found;
}

// --- 6. Changes by name ----------------------------------------------------------------------

void FileServices::Erase(std::string_view dosPath) {
    const Scope scope(*this);
    if (Blocked() || !Call()) {
        return;
    }
    // The name as given first; looked up without regard to case only when it is not there.
    os::Error error;
    const std::string path = GivenThenResolved(dosPath, error, os::RemoveFile);
    if (error.Failed()) {
        SetPendingForPath(error, path);
        return;
    }
    Changed(path, false);
}

void FileServices::Rename(std::string_view from, std::string_view to) {
    const Scope scope(*this);
    if (Blocked() || !Call()) {
        return;
    }
    const std::string source = Resolve(from);
    const DirectoryCache::Presence listed = cache_.Listed(DosPath::FromHost(source));
    if (listed == DirectoryCache::Presence::Unknown
            ? !os::Exists(source)
            : listed == DirectoryCache::Presence::NotListed) {
        SetPendingForPath(os::Error::NotFound(), source);
        return;
    }
    const std::string target = Resolve(to);
    if (target == source) {
        RenameCase(source, to);
        return;
    }
    if (const os::Error error = os::RenameNoReplace(source, target); error.Failed()) {
        SetPendingForPath(error, target);
        return;
    }
    Changed(source, false);
    Changed(target, true);
}

void FileServices::RenameCase(const std::string& source, std::string_view to) {
    const std::string target = DosPath::FromHost(source).WithName(DosPath::FromDos(to).Name());
    if (target == source) {
        return;
    }
    if (const os::Error error = os::RenameReplace(source, target); error.Failed()) {
        SetPendingForPath(error, target);
        return;
    }
    Changed(source, false);
    Changed(target, true);
}

void FileServices::Replace(std::string_view from, std::string_view to) {
    OnTwoNames(from, to, TwoNames::Replace);
}

void FileServices::Link(std::string_view from, std::string_view to) {
    OnTwoNames(from, to, TwoNames::Link);
}

void FileServices::OnTwoNames(std::string_view from, std::string_view to, TwoNames change) {
    const Scope scope(*this);
    if (Blocked() || !Call()) {
        return;
    }
    const std::string source = Resolve(from);
    const std::string target = Resolve(to);
    const os::Error error = change == TwoNames::Replace ? os::RenameReplace(source, target)
                                                        : os::MakeLink(source, target);
    if (error.Failed()) {
        SetPendingForPath(error, error.failure == os::Failure::NotFound ? source : target);
        return;
    }
    if (change == TwoNames::Replace) {
        Changed(source, false); // a link leaves the first name in place
    }
    Changed(target, true);
}

void FileServices::SyncDirectory(std::string_view dosPath) {
    const Scope scope(*this);
    if (Blocked() || !Call()) {
        return;
    }
    std::string given = NormalizePath(dosPath);
    if (given.empty()) {
        given = ".";
    }
    if (cache_.DefersSyncs()) {
        cache_.NoteSync(Resolve(given));
        return;
    }
    // The directory as given first; looked up without regard to case only when it is not there.
    os::Error error;
    const std::string path = GivenThenResolved(given, error, os::FlushDirectory);
    if (error.Failed()) {
        SetPendingForPath(error, path);
    }
}

void FileServices::MakeDirectory(std::string_view dosPath) {
    const Scope scope(*this);
    if (Blocked() || !Call()) {
        return;
    }
    const std::string path = Resolve(dosPath);
    if (const os::Error error = os::MakeDirectory(path); error.Failed()) {
        SetPendingForPath(error, path);
        return;
    }
    Changed(path, true);
}

// --- 7. Whole-file reads ---------------------------------------------------------------------

namespace {
/// Reads into `bytes` (one byte longer than `size`, the size the file had) until the end: a read
/// that comes back with `size` bytes in all has met the end as the size told it, and one more
/// byte shows a file that grew since. Returns the bytes read; `error` is a failed read's.
std::size_t ReadToSize(const os::Descriptor& file, std::vector<std::uint8_t>& bytes,
                       std::size_t size, os::Error& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t got = 0;
        error = os::ReadSome(file, bytes.data() + done, bytes.size() - done, got);
        if (error.Failed() || got == 0) {
            break;
        }
        done += got;
        if (done == size) {
            break;
        }
    }
    return done;
}

/// Reads the whole of a file OpenRegularFile opened, of `size` bytes then, into `bytes` when it
/// held at most `maxBytes` (never more than one byte past its size at the open is read, whatever
/// it grows to meanwhile): Read, TooLarge (nothing kept), or Failed with the read's error.
PlainFileRead ReadBounded(const os::Descriptor& file, std::int64_t size, std::uint64_t maxBytes,
                          std::vector<std::uint8_t>& bytes, os::Error& error) {
    bytes.clear();
    if (static_cast<std::uint64_t>(size) > maxBytes) {
        return PlainFileRead::TooLarge;
    }
    // Read up to one byte past the size, in case the file grew after the open; a read that comes
    // back with no more than the size it had then has met the end.
    const auto bound = static_cast<std::size_t>(size);
    bytes.resize(bound + 1);
    const std::size_t done = ReadToSize(file, bytes, bound, error);
    bytes.resize(done);
    if (error.Failed()) {
        bytes.clear();
        return PlainFileRead::Failed;
    }
    if (done > maxBytes) {
        bytes.clear();
        return PlainFileRead::TooLarge;
    }
    return PlainFileRead::Read;
}
} // namespace

PlainFileRead FileServices::ReadPlainFile(std::string_view dosPath, std::uint64_t maxBytes,
                                          std::vector<std::uint8_t>& bytes) {
    return ReadWholeFile(dosPath, maxBytes, bytes, false);
}

PlainFileRead FileServices::ReadSmallFile(std::string_view dosPath, std::uint64_t maxBytes,
                                          std::vector<std::uint8_t>& bytes) {
    return ReadWholeFile(dosPath, maxBytes, bytes, true);
}

PlainFileRead FileServices::ReadWholeFile(std::string_view dosPath, std::uint64_t maxBytes,
                                          std::vector<std::uint8_t>& bytes, bool followLinks) {
    const Scope scope(*this);
    bytes.clear();
    if (Blocked() || !Call()) {
        return PlainFileRead::Failed;
    }
    const std::string path = Resolve(dosPath);
    // Without following a link (a note), the checks look at the file itself, whatever was put
    // under the name after it was listed.
    os::OpenMode mode;
    mode.followLink = followLinks;
    os::Descriptor file;
    os::FileState state;
    if (const os::Error error = os::OpenRegularFile(path, mode, file, state); error.Failed()) {
        if (!followLinks &&
            (error.failure == os::Failure::NotAFile || error.failure == os::Failure::Link)) {
            return PlainFileRead::NotPlain;
        }
        SetPendingForPath(error, path);
        return PlainFileRead::Failed;
    }
    os::Error readError;
    const PlainFileRead outcome = ReadBounded(file, state.size, maxBytes, bytes, readError);
    if (outcome == PlainFileRead::Failed) {
        SetPending(readError.status);
    }
    return outcome;
}

std::optional<std::string> FileServices::ReadFirstLine(std::string_view dosPath,
                                                       std::size_t maxLength) {
    if (Blocked()) {
        return std::nullopt;
    }
    BinaryFile file(*this, 1);
    file.Assign(dosPath);
    file.Reset();
    std::string line;
    bool ended = false;
    char buffer[512];
    while (!ended && !Blocked()) {
        const std::size_t count = file.BlockRead(buffer, sizeof buffer);
        for (std::size_t i = 0; i < count && !ended; ++i) {
            const char c = buffer[i];
            ended = c == '\r' || c == '\n' || c == '\x1A' || line.size() == maxLength;
            if (!ended) {
                line.push_back(c);
            }
        }
        ended = ended || count < sizeof buffer;
    }
    file.Close();
    if (Blocked()) {
        return std::nullopt;
    }
    return line;
}

} // namespace qv97::platform
