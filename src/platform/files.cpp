/** @file files.cpp File services on a POSIX disk: DOS names found without regard to case,
 * wildcard search, record files and the pending status of the last file operation. */
#include "platform/files.h"

#include "platform/case_variants.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace qv97::platform {

namespace {

char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldCase(x) == FoldCase(y);
           });
}

bool EntryExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

/// The directory that holds `path` ("." for a bare name).
std::string ParentOf(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

/// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { ::close(fd_); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

private:
    int fd_;
};

/// Opens a directory for reading its names (never waiting on a pipe put under its name).
int OpenDirectory(const std::string& dir) {
    return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
}

/// Calls `visit(entry)` for every entry of the directory open as `fd` but "." and "..", in the
/// order readdir gives them, read without the look at the directory that opendir adds; returns
/// the errno of a failed read, or 0.
template <typename Visit>
int ForEachEntry(int fd, Visit&& visit) {
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : 0;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                visit(name);
            }
        }
    }
}

/// A directory's listing without names, with the state `st` tells of the directory.
template <typename Listing>
Listing StateOf(const struct stat& st) {
    Listing listing;
    listing.device = static_cast<std::uint64_t>(st.st_dev);
    listing.inode = static_cast<std::uint64_t>(st.st_ino);
    listing.seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    listing.nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return listing;
}

/// The entry of `dir` whose name equals `name` without regard to case (the first in byte order
/// when there are several), or nothing.
std::optional<std::string> FindNoCase(const std::string& dir, std::string_view name) {
    const int fd = OpenDirectory(dir);
    if (fd < 0) {
        return std::nullopt;
    }
    const FileDescriptor closed(fd);
    std::optional<std::string> best;
    ForEachEntry(fd, [&](std::string_view entry) {
        if (EqualNoCase(entry, name) && (!best || entry < *best)) {
            best = std::string(entry);
        }
    });
    return best;
}

/// The path with its last name looked up without regard to case, when the directory before it
/// exists as given (the usual case: a file about to be created, or a name whose case differs):
/// every earlier name then stays as it is, as in the walk of ResolvePath, which is spared its
/// look-up of each directory from the root. Nothing when that directory does not exist as
/// given, or the last name is "." or "..".
std::optional<std::string> ResolveLastName(const std::string& path) {
    const bool trailing = path.size() > 1 && path.back() == '/';
    const std::string_view bare(path.data(), trailing ? path.size() - 1 : path.size());
    const auto slash = bare.rfind('/');
    const std::string prefix(slash == std::string_view::npos ? "" : bare.substr(0, slash + 1));
    const std::string_view name = bare.substr(prefix.size());
    if (name.empty() || name == "." || name == "..") {
        return std::nullopt;
    }
    std::string dir = prefix;
    if (dir.size() > 1) {
        dir.pop_back();
    }
    if (!dir.empty() && !EntryExists(dir)) {
        return std::nullopt;
    }
    const std::optional<std::string> match = FindNoCase(dir.empty() ? "." : dir, name);
    return prefix + (match ? *match : std::string(name)) + (trailing ? "/" : "");
}

/// A name split into its name and extension parts at the last dot; a leading dot belongs to
/// the name part.
struct NameParts {
    std::string_view name;
    std::string_view ext;
};

NameParts SplitName(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {name, {}};
    }
    return {name.substr(0, dot), name.substr(dot + 1)};
}

/// One part of a DOS pattern against one part of a name. The pattern walks the name one
/// position at a time as in the fixed-width directory entries of DOS: "?" takes any character
/// or a blank past the end, "*" the rest.
bool MatchPart(std::string_view pattern, std::string_view name) {
    for (const char p : pattern) {
        if (p == '*') {
            return true;
        }
        if (p == '?') {
            if (!name.empty()) {
                name.remove_prefix(1);
            }
            continue;
        }
        if (name.empty() || FoldCase(p) != FoldCase(name.front())) {
            return false;
        }
        name.remove_prefix(1);
    }
    return name.empty();
}

DirEntry MakeEntry(const std::string& prefix, std::string_view name) {
    DirEntry entry;
    entry.name = std::string(name);
    entry.path = prefix + entry.name;
    const std::string at = prefix.empty() ? entry.name : entry.path;
    // The entry itself first; only a link is followed, to tell what it leads to (a link that
    // leads nowhere is kept as the link).
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) {
        return entry;
    }
    entry.isPlainFile = S_ISREG(st.st_mode);
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        if (::stat(at.c_str(), &target) == 0) {
            st = target;
        }
    }
    entry.isDirectory = S_ISDIR(st.st_mode);
    entry.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    return entry;
}

/// MatchDosWildcard for a pattern without wildcards, which matches only the names equal to it
/// without regard to case and those that differ from it by a final dot alone.
bool MatchesPlainName(std::string_view pattern, std::string_view name) {
    if (name.size() == pattern.size()) {
        return EqualNoCase(name, pattern);
    }
    return (name.size() + 1 == pattern.size() || pattern.size() + 1 == name.size()) &&
           MatchDosWildcard(pattern, name);
}

/// The key of a directory's listing: its path without a final separator, "." for none.
std::string DirectoryKey(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir.empty() ? "." : dir;
}

/// The last name of a path, without the separators after it.
std::string_view LastName(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

/// The name of a listing equal to `name` without regard to case (the first in byte order when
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

} // namespace

std::uint16_t StatusFromErrno(int err) {
    switch (err) {
    case 0:
        return status::kOk;
    case ENOENT:
        return status::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return status::kPathNotFound;
    case EMFILE:
    case ENFILE:
        return status::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY:
        return status::kAccessDenied;
    case EBADF:
        return status::kInvalidHandle;
    case EINVAL:
        return status::kInvalidAccessCode;
    case EXDEV:
        return status::kNotSameDevice;
    case EROFS:
        return status::kWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return status::kDiskFull;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return status::kDriveNotReady;
    case ENOMEM:
        return status::kInsufficientMemory;
    default:
        return status::kHardwareFailure;
    }
}

std::uint16_t ReadStatusFromErrno(int err) {
    return err == EIO ? status::kDiskRead : StatusFromErrno(err);
}

std::uint16_t WriteStatusFromErrno(int err) {
    return err == EIO ? status::kDeviceWriteFault : StatusFromErrno(err);
}

std::string NormalizePath(std::string_view dosPath) {
    std::string path(dosPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    // A run of separators is one.
    path.erase(
        std::unique(path.begin(), path.end(), [](char a, char b) { return a == '/' && b == '/'; }),
        path.end());
    return path;
}

std::string ResolvePath(std::string_view dosPath) {
    const std::string path = NormalizePath(dosPath);
    if (path.empty() || EntryExists(path)) {
        return path;
    }
    if (std::optional<std::string> resolved = ResolveLastName(path)) {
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
        if (lookUp && component != "." && component != ".." && !EntryExists(candidate)) {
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
    std::filesystem::path path(resolved.empty() ? "." : resolved);
    if (path.is_relative()) {
        path = std::filesystem::path(FileServices::CurrentDirectory()) / path;
    }
    std::string shown = path.lexically_normal().string();
    while (shown.size() > 1 && shown.back() == '/') {
        shown.pop_back();
    }
    return shown;
}

bool MatchDosWildcard(std::string_view pattern, std::string_view name) {
    const NameParts p = SplitName(pattern);
    const NameParts n = SplitName(name);
    return MatchPart(p.name, n.name) && MatchPart(p.ext, n.ext);
}

// ---------------------------------------------------------------------------------------------
// FileServices

FileServices::Operation::Operation(FileServices& files) : files_(files) {
    if (files_.operationDepth_++ == 0) {
        ++files_.operation_;
    }
}

FileServices::Operation::~Operation() {
    if (--files_.operationDepth_ == 0) {
        files_.StampChangedListings();
    }
}

void FileServices::Interrupt() {
    if (operationDepth_ > 0) {
        StampChangedListings();
        ++operation_;
    }
}

std::uint16_t FileServices::IoResult() {
    const std::uint16_t taken = pending_;
    pending_ = status::kOk;
    return taken;
}

void FileServices::SetPending(std::uint16_t status) {
    if (pending_ == status::kOk) {
        pending_ = status;
    }
}

void FileServices::SetPendingForPath(int err, const std::string& path) {
    // A directory whose names were checked in this operation is there.
    const std::string parent = ParentOf(path);
    if (err == ENOENT && CheckedNames(DirectoryKey(parent)) == nullptr && !IsDirectory(parent)) {
        SetPending(status::kPathNotFound);
    } else {
        SetPending(StatusFromErrno(err));
    }
}

bool FileServices::Call() {
    ++faults.calls;
    if (faults.callsBeforeKill) {
        if (*faults.callsBeforeKill == 0) {
            ::kill(::getpid(), SIGKILL);
        }
        --*faults.callsBeforeKill;
    }
    if (faults.callsBeforeFailure) {
        if (*faults.callsBeforeFailure == 0) {
            if (faults.failOnce) {
                faults.callsBeforeFailure.reset();
            }
            SetPending(faults.failureStatus);
            return false;
        }
        --*faults.callsBeforeFailure;
    }
    return true;
}

std::size_t FileServices::AllowWrite(std::size_t bytes) {
    if (faults.writesBeforeFailure) {
        if (*faults.writesBeforeFailure == 0) {
            return 0;
        }
        --*faults.writesBeforeFailure;
    }
    if (faults.writeBudget) {
        const auto allowed =
            static_cast<std::size_t>(std::min<std::uint64_t>(bytes, *faults.writeBudget));
        *faults.writeBudget -= allowed;
        return allowed;
    }
    return bytes;
}

std::vector<DirEntry> FileServices::FindFiles(std::string_view pattern) {
    return Find(pattern, true);
}

std::vector<DirEntry> FileServices::FindNames(std::string_view pattern) {
    return Find(pattern, false);
}

std::vector<DirEntry> FileServices::Find(std::string_view pattern, bool describe) {
    const Operation operation(*this);
    if (Blocked() || !Call()) {
        return {};
    }
    std::uint16_t found = status::kOk;
    std::vector<DirEntry> entries = Search(pattern, found, describe);
    SetPending(found);
    return entries;
}

bool FileServices::Exists(std::string_view dosPath) {
    const Operation operation(*this);
    const std::string path = NormalizePath(dosPath);
    const auto slash = path.rfind('/');
    const std::string_view last =
        std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    const bool plain = !path.empty() && last.find_first_of("?*") == std::string_view::npos;
    const auto searched = [&] {
        std::uint16_t ignored = status::kOk;
        return !Search(dosPath, ignored, false).empty();
    };
    // A name without wildcards is found in the names of its directory when this run has a
    // listing of it, and otherwise, when it is there as given, without searching the directory.
    // A failed look counts as nothing found, as a failed search would.
    bool found = false;
    if (Call()) {
        const std::optional<bool> listed = plain ? Listed(path) : std::nullopt;
        if (listed.has_value()) {
            found = *listed || searched();
        } else if (plain && EntryExists(path)) {
            found = true;
        } else {
            const std::string prefix = path.substr(0, slash == std::string::npos ? 0 : slash + 1);
            const auto variant = plain ? LookUpCaseVariants(prefix, last) : std::nullopt;
            found = variant.has_value() ? variant->has_value() : searched();
        }
    }
    ClearPending();
    return found;
}

std::optional<std::optional<std::string>>
FileServices::LookUpCaseVariants(const std::string& prefix, std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return std::nullopt;
    }
    const std::string key = DirectoryKey(prefix);
    // A listing the caller gave, or one this run read, answers for one look at the directory.
    if (listings_.contains(key)) {
        return std::nullopt;
    }
    // A name looked up earlier in the same operation, with no change of ours since.
    VariantLookUps* remembered = nullptr;
    if (operationDepth_ > 0) {
        remembered = &variantLookUps_[key];
        if (remembered->operation != operation_) {
            *remembered = VariantLookUps{operation_, {}};
        } else if (const auto it = remembered->found.find(name); it != remembered->found.end()) {
            return it->second;
        }
    }
    // The names are looked up from the directory itself: no walk of its path for each one. It
    // is opened for reading, so that a directory read instead is read from it; one that may only
    // be searched is looked up all the same.
    int dir = OpenDirectory(key);
    const bool readable = dir >= 0;
    if (!readable && errno == EACCES) {
        dir = ::open(key.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (dir < 0) {
        return std::nullopt; // the listing reports what is wrong with the directory
    }
    const FileDescriptor closed(dir);
    struct stat st {};
    if (::fstat(dir, &st) != 0) {
        return std::nullopt;
    }
    const int letters = CaseLetters(name);
    if (!CheaperToLookUpVariants(letters, static_cast<long long>(st.st_size))) {
        if (readable) {
            // The listing the caller turns to, read now: the look at the directory above tells
            // its state.
            ReadListing(key, dir, StateOf<Listing>(st));
        }
        return std::nullopt;
    }
    // In byte order: the first found is the one a listing would choose among several.
    std::optional<std::string> found;
    const std::optional<std::vector<std::string>> variants = CaseVariants(name, letters);
    for (const std::string& variant : *variants) {
        if (variant != name && ::fstatat(dir, variant.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            found = variant;
            break;
        }
    }
    if (remembered != nullptr) {
        remembered->found.emplace(std::string(name), found);
    }
    return found;
}

void FileServices::KnowDirectory(std::string_view dir, std::vector<std::string> names) {
    Listing& listing = listings_[DirectoryKey(NormalizePath(dir))];
    listing = Listing{};
    listing.names = std::move(names);
    listing.known = true;
}

FileServices::ListResult FileServices::List(const std::string& dir) {
    ListResult result;
    if (const auto it = listings_.find(dir); it != listings_.end() && it->second.known) {
        result.names = &it->second.names;
        return result;
    }
    if (const std::vector<std::string>* names = CheckedNames(dir)) {
        result.names = names;
        return result;
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        result.openError = errno;
        listings_.erase(dir);
        return result;
    }
    const Listing now = StateOf<Listing>(st);
    const auto same = [&now](const Listing& l) {
        return l.device == now.device && l.inode == now.inode && l.seconds == now.seconds &&
               l.nanoseconds == now.nanoseconds;
    };
    if (const auto it = listings_.find(dir); it != listings_.end() && same(it->second)) {
        it->second.checkedIn = operation_;
        result.names = &it->second.names;
        return result;
    }
    const int fd = OpenDirectory(dir);
    if (fd < 0) {
        result.openError = errno;
        listings_.erase(dir);
        return result;
    }
    const FileDescriptor closed(fd);
    return ReadListing(dir, fd, now);
}

FileServices::ListResult FileServices::ReadListing(const std::string& dir, int fd,
                                                   Listing listing) {
    ListResult result;
    // The state is the one seen before the names are read: a change while they are read shows
    // next time.
    result.readError =
        ForEachEntry(fd, [&](std::string_view name) { listing.names.emplace_back(name); });
    listing.checkedIn = operation_;
    Listing& kept = listings_[dir];
    kept = std::move(listing);
    result.names = &kept.names;
    if (result.readError != 0) {
        // Not kept for later: the names are those read before the error.
        partial_ = std::move(kept.names);
        listings_.erase(dir);
        result.names = &partial_;
    }
    return result;
}

void FileServices::Changed(const std::string& path, bool added) {
    const std::string dir = DirectoryKey(ParentOf(path));
    variantLookUps_.erase(dir);
    const auto it = listings_.find(dir);
    if (it == listings_.end()) {
        return;
    }
    Listing& listing = it->second;
    // A listing checked in this operation is stamped when the operation ends; any other one
    // (but one known by the caller) takes the directory's state after the change now.
    const bool checked = CheckedNames(dir) != nullptr;
    struct stat st {};
    if (!listing.known && !checked && ::stat(dir.c_str(), &st) != 0) {
        listings_.erase(it);
        return;
    }
    std::string name(LastName(path));
    std::vector<std::string>& names = listing.names;
    const auto at = std::find(names.begin(), names.end(), name);
    if (added && at == names.end()) {
        names.push_back(std::move(name));
    } else if (!added && at != names.end()) {
        *at = std::move(names.back());
        names.pop_back();
    }
    if (checked) {
        listing.stampDue = true;
    } else if (!listing.known) {
        listing.seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
        listing.nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    }
}

const std::vector<std::string>* FileServices::CheckedNames(const std::string& dir) const {
    const auto it = listings_.find(dir);
    if (operationDepth_ == 0 || it == listings_.end() || it->second.known ||
        it->second.checkedIn != operation_) {
        return nullptr;
    }
    return &it->second.names;
}

const std::vector<std::string>* FileServices::CurrentNames(const std::string& dir) {
    if (const std::vector<std::string>* names = CheckedNames(dir)) {
        return names;
    }
    const auto it = listings_.find(dir);
    if (it == listings_.end() || it->second.known) {
        return nullptr;
    }
    const ListResult listed = List(dir);
    return listed.readError == 0 ? listed.names : nullptr;
}

std::optional<bool> FileServices::Listed(const std::string& path) {
    const std::string_view name = LastName(path);
    if (path.empty() || path.back() == '/' || name.empty() || name == "." || name == "..") {
        return std::nullopt;
    }
    const std::vector<std::string>* names = CurrentNames(DirectoryKey(ParentOf(path)));
    if (names == nullptr) {
        return std::nullopt;
    }
    return std::find(names->begin(), names->end(), name) != names->end();
}

void FileServices::StampChangedListings() {
    for (auto it = listings_.begin(); it != listings_.end();) {
        Listing& listing = it->second;
        if (!listing.stampDue) {
            ++it;
            continue;
        }
        struct stat st {};
        if (::stat(it->first.c_str(), &st) != 0 ||
            listing.device != static_cast<std::uint64_t>(st.st_dev) ||
            listing.inode != static_cast<std::uint64_t>(st.st_ino)) {
            it = listings_.erase(it);
            continue;
        }
        listing.seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
        listing.nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
        listing.stampDue = false;
        ++it;
    }
}

std::string FileServices::Resolve(std::string_view dosPath) {
    const std::string path = NormalizePath(dosPath);
    if (path.empty()) {
        return path;
    }
    const bool trailing = path.size() > 1 && path.back() == '/';
    const std::string_view bare(path.data(), trailing ? path.size() - 1 : path.size());
    const auto slash = bare.rfind('/');
    const std::string prefix(slash == std::string_view::npos ? "" : bare.substr(0, slash + 1));
    const std::string_view name = bare.substr(prefix.size());
    const bool plainName = !name.empty() && name != "." && name != "..";
    if (const std::vector<std::string>* names =
            plainName ? CurrentNames(DirectoryKey(prefix)) : nullptr) {
        // The directory's names as checked in this operation tell what it holds: the exact name
        // first, then one that differs in case.
        if (std::find(names->begin(), names->end(), name) != names->end()) {
            return path;
        }
        const std::optional<std::string> match = FindNoCaseIn(*names, name);
        return prefix + (match ? *match : std::string(name)) + (trailing ? "/" : "");
    }
    if (EntryExists(path)) {
        return path;
    }
    if (!plainName) {
        return ResolvePath(dosPath);
    }
    if (const auto found = LookUpCaseVariants(prefix, name)) {
        return prefix + found->value_or(std::string(name)) + (trailing ? "/" : "");
    }
    // The listing's own look at the directory tells whether it is there as given.
    const ListResult listed = List(DirectoryKey(prefix));
    if (listed.names == nullptr) {
        // A directory of the path that is not there as given (or cannot be read): the walk
        // from the root.
        return ResolvePath(dosPath);
    }
    const std::optional<std::string> match = FindNoCaseIn(*listed.names, name);
    return prefix + (match ? *match : std::string(name)) + (trailing ? "/" : "");
}

namespace {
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

FileServices::ListResult FileServices::ListSearchDirectory(std::string& prefix) {
    // The directory as given first: its name is looked up without regard to case only when it
    // is not there as given (what ResolvePath would return for an existing directory).
    ListResult listed = List(DirectoryKey(prefix));
    if (listed.names == nullptr && !prefix.empty() &&
        (listed.openError == ENOENT || listed.openError == ENOTDIR)) {
        std::string resolved = ResolvePath(prefix);
        if (resolved != prefix) {
            prefix = std::move(resolved);
            listed = List(DirectoryKey(prefix));
        }
    }
    return listed;
}

std::vector<DirEntry> FileServices::Search(std::string_view pattern, std::uint16_t& found,
                                           bool describe) {
    found = status::kOk;
    std::vector<DirEntry> entries;
    std::string path = NormalizePath(pattern);
    // A trailing separator names the directory itself: look it up in its parent.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    if (path.empty()) {
        found = status::kFileNotFound;
        return entries;
    }
    if (path == "/") {
        entries.push_back({"/", "/", true, 0});
        return entries;
    }
    const auto slash = path.rfind('/');
    const std::string dirPart = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string namePattern = path.substr(dirPart.size());

    if (namePattern == "." || namePattern == "..") {
        return SearchDotEntry(dirPart, namePattern, found);
    }

    std::string prefix = dirPart;
    const ListResult listed = ListSearchDirectory(prefix);
    if (listed.names == nullptr) {
        found =
            listed.openError == ENOENT ? status::kPathNotFound : StatusFromErrno(listed.openError);
        return entries;
    }
    const bool plain = namePattern.find_first_of("?*") == std::string::npos;
    for (const std::string& name : *listed.names) {
        if (plain ? MatchesPlainName(namePattern, name) : MatchDosWildcard(namePattern, name)) {
            entries.push_back(describe ? MakeEntry(prefix, name) : DirEntry{name, prefix + name});
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    if (listed.readError != 0) {
        found = ReadStatusFromErrno(listed.readError);
    } else if (entries.empty()) {
        found = status::kFileNotFound;
    }
    return entries;
}

void FileServices::Erase(std::string_view dosPath) {
    const Operation operation(*this);
    if (Blocked() || !Call()) {
        return;
    }
    // The name as given first; looked up without regard to case only when it is not there.
    std::string path = NormalizePath(dosPath);
    int rc = ::unlink(path.c_str());
    if (rc != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        const int err = errno;
        std::string resolved = Resolve(dosPath);
        if (resolved != path) {
            path = std::move(resolved);
            rc = ::unlink(path.c_str());
        } else {
            errno = err;
        }
    }
    if (rc != 0) {
        SetPendingForPath(errno, path);
        return;
    }
    Changed(path, false);
}

void FileServices::Rename(std::string_view from, std::string_view to) {
    const Operation operation(*this);
    if (Blocked() || !Call()) {
        return;
    }
    const std::string source = Resolve(from);
    const std::optional<bool> listed = Listed(source);
    if (listed.has_value() ? !*listed : !EntryExists(source)) {
        SetPendingForPath(ENOENT, source);
        return;
    }
    std::string target = Resolve(to);
    if (target == source) {
        // The target is the entry itself: at most the case of its name changes.
        const std::string given = NormalizePath(to);
        const auto slash = target.rfind('/');
        target = (slash == std::string::npos ? "" : target.substr(0, slash + 1)) +
                 given.substr(given.rfind('/') + 1);
        if (target == source) {
            return;
        }
        if (::rename(source.c_str(), target.c_str()) != 0) {
            SetPendingForPath(errno, target);
            return;
        }
        Changed(source, false);
        Changed(target, true);
        return;
    }
    int rc = ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        // A file system without the no-replace rename: check first.
        if (EntryExists(target)) {
            errno = EEXIST;
        } else {
            rc = ::rename(source.c_str(), target.c_str());
        }
    }
    if (rc != 0) {
        SetPendingForPath(errno, target);
        return;
    }
    Changed(source, false);
    Changed(target, true);
}

void FileServices::Replace(std::string_view from, std::string_view to) {
    OnTwoNames(from, to, ::rename);
}

void FileServices::Link(std::string_view from, std::string_view to) {
    OnTwoNames(from, to, ::link);
}

void FileServices::OnTwoNames(std::string_view from, std::string_view to,
                              int (*operation)(const char*, const char*)) {
    const Operation calls(*this);
    if (Blocked() || !Call()) {
        return;
    }
    const std::string source = Resolve(from);
    const std::string target = Resolve(to);
    if (operation(source.c_str(), target.c_str()) != 0) {
        SetPendingForPath(errno, errno == ENOENT ? source : target);
        return;
    }
    if (operation == ::rename) {
        Changed(source, false);
    }
    Changed(target, true);
}

void FileServices::SyncDirectory(std::string_view dosPath) {
    const Operation operation(*this);
    if (Blocked() || !Call()) {
        return;
    }
    std::string path = NormalizePath(dosPath);
    if (path.empty()) {
        path = ".";
    }
    if (deferDirectorySyncs) {
        path = Resolve(path);
        if (std::find(deferredSyncs.begin(), deferredSyncs.end(), path) == deferredSyncs.end()) {
            deferredSyncs.push_back(path);
        }
        return;
    }
    // The directory as given first; looked up without regard to case only when it is not there.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        const int err = errno;
        std::string resolved = Resolve(path);
        if (resolved != path) {
            path = std::move(resolved);
            fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        } else {
            errno = err;
        }
    }
    if (fd < 0) {
        SetPendingForPath(errno, path);
        return;
    }
    // A file system that cannot flush a directory (EINVAL) keeps its names as it goes.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        SetPending(WriteStatusFromErrno(errno));
    }
    ::close(fd);
}

void FileServices::MakeDirectory(std::string_view dosPath) {
    const Operation operation(*this);
    if (Blocked() || !Call()) {
        return;
    }
    const std::string path = Resolve(dosPath);
    if (::mkdir(path.c_str(), 0777) != 0) {
        SetPendingForPath(errno, path);
        return;
    }
    Changed(path, true);
}

namespace {
/// Reads into `bytes` (one byte longer than `size`, the size the file had) until the end: a read
/// that comes back with `size` bytes in all has met the end as the size told it, and one more
/// byte shows a file that grew since. Returns the bytes read; `err` is the error of a failed read.
std::size_t ReadToSize(int fd, std::vector<std::uint8_t>& bytes, std::size_t size, int& err) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
        if (done == size) {
            break;
        }
    }
    return done;
}
} // namespace

RegularOpen OpenRegularFile(const std::string& path, int flags, unsigned mode) {
    RegularOpen opened;
    // Without O_NONBLOCK, the open of a pipe waits for a writer, for ever when none comes.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        opened.error = errno;
        return opened;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        opened.error = errno;
    } else if (S_ISDIR(st.st_mode)) {
        opened.error = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
        opened.notRegular = true;
    } else {
        const int status = ::fcntl(fd, F_GETFL);
        if (status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0) {
            opened.fd = fd;
            opened.size = static_cast<std::int64_t>(st.st_size);
            opened.device = static_cast<std::uint64_t>(st.st_dev);
            opened.inode = static_cast<std::uint64_t>(st.st_ino);
            opened.seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
            opened.nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
            return opened;
        }
        opened.error = errno;
    }
    ::close(fd);
    return opened;
}

std::uint16_t StatusOfOpen(const RegularOpen& opened) {
    return opened.notRegular ? status::kNotAFile : StatusFromErrno(opened.error);
}

PlainFileRead ReadBounded(const RegularOpen& opened, std::uint64_t maxBytes,
                          std::vector<std::uint8_t>& bytes, int& err) {
    bytes.clear();
    err = 0;
    if (static_cast<std::uint64_t>(opened.size) > maxBytes) {
        return PlainFileRead::TooLarge;
    }
    // Read up to one byte past the size, in case the file grew after the open; a read that comes
    // back with no more than the size it had then has met the end.
    const auto size = static_cast<std::size_t>(opened.size);
    bytes.resize(size + 1);
    const std::size_t done = ReadToSize(opened.fd, bytes, size, err);
    bytes.resize(done);
    if (err != 0) {
        bytes.clear();
        return PlainFileRead::Failed;
    }
    if (done > maxBytes) {
        bytes.clear();
        return PlainFileRead::TooLarge;
    }
    return PlainFileRead::Read;
}

void FileServices::SetPendingForOpen(const RegularOpen& opened, const std::string& path) {
    if (opened.notRegular) {
        SetPending(status::kNotAFile);
    } else {
        SetPendingForPath(opened.error, path);
    }
}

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
    const Operation operation(*this);
    bytes.clear();
    if (Blocked() || !Call()) {
        return PlainFileRead::Failed;
    }
    const std::string path = Resolve(dosPath);
    // Without following a link (a note), the checks look at the file itself, whatever was put
    // under the name after it was listed.
    const RegularOpen opened = OpenRegularFile(path, O_RDONLY | (followLinks ? 0 : O_NOFOLLOW));
    if (opened.fd < 0) {
        if (!followLinks && (opened.notRegular || opened.error == ELOOP)) {
            return PlainFileRead::NotPlain;
        }
        SetPendingForOpen(opened, path);
        return PlainFileRead::Failed;
    }
    int err = 0;
    const PlainFileRead outcome = ReadBounded(opened, maxBytes, bytes, err);
    ::close(opened.fd);
    if (outcome == PlainFileRead::Failed) {
        SetPending(ReadStatusFromErrno(err));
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

std::string FileServices::CurrentDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE) {
            return ".";
        }
        buffer.resize(buffer.size() * 2);
    }
}

// ---------------------------------------------------------------------------------------------
// BinaryFile

BinaryFile::BinaryFile(FileServices& files, std::size_t recordSize)
    : files_(files), recordSize_(recordSize == 0 ? 1 : recordSize) {}

BinaryFile::~BinaryFile() {
    Release();
}

void BinaryFile::Assign(std::string_view dosPath) {
    name_ = std::string(dosPath);
}

void BinaryFile::Release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool BinaryFile::Usable() {
    if (files_.Blocked()) {
        return false;
    }
    if (fd_ < 0) {
        files_.SetPending(status::kFileNotOpen);
        return false;
    }
    return files_.Call();
}

void BinaryFile::Open(int flags) {
    const FileServices::Operation operation(files_);
    if (files_.Blocked() || !files_.Call()) {
        return;
    }
    if (name_.empty()) {
        files_.SetPending(status::kFileNotAssigned);
        return;
    }
    Release();
    // A file that is only opened is tried under its name as given first, and looked up without
    // regard to case only when it is not there; a file that may be created is looked up first,
    // so that it is never created beside an existing one whose name differs in case.
    std::string path;
    RegularOpen opened;
    if ((flags & O_CREAT) == 0) {
        path = NormalizePath(name_);
        opened = OpenRegularFile(path, flags);
        if (opened.fd < 0 && (opened.error == ENOENT || opened.error == ENOTDIR)) {
            std::string resolved = files_.Resolve(name_);
            if (resolved != path) {
                path = std::move(resolved);
                opened = OpenRegularFile(path, flags);
            }
        }
    } else {
        // An exclusive create replaces nothing: the name as given.
        path = (flags & O_EXCL) != 0 ? NormalizePath(name_) : files_.Resolve(name_);
        opened = OpenRegularFile(path, flags);
    }
    if (opened.fd < 0) {
        // A directory, a pipe or a device is refused (status 5, 163) before anything is read.
        files_.SetPendingForOpen(opened, path);
        return;
    }
    if ((flags & O_CREAT) != 0) {
        files_.Changed(path, true);
    }
    fd_ = opened.fd;
    readOnly_ = (flags & O_ACCMODE) == O_RDONLY;
    position_ = 0;
    sizeAtOpen_ = -1;
    if (readOnly_) {
        sizeAtOpen_ = opened.size;
        openedPath_ = std::move(path);
        device_ = opened.device;
        inode_ = opened.inode;
        seconds_ = opened.seconds;
        nanoseconds_ = opened.nanoseconds;
    }
}

bool BinaryFile::Unchanged() const {
    struct stat st {};
    return fd_ >= 0 && sizeAtOpen_ >= 0 && ::stat(openedPath_.c_str(), &st) == 0 &&
           static_cast<std::uint64_t>(st.st_dev) == device_ &&
           static_cast<std::uint64_t>(st.st_ino) == inode_ &&
           static_cast<std::int64_t>(st.st_size) == sizeAtOpen_ &&
           static_cast<std::int64_t>(st.st_mtim.tv_sec) == seconds_ &&
           static_cast<std::int64_t>(st.st_mtim.tv_nsec) == nanoseconds_;
}

void BinaryFile::Reset(bool readOnly) {
    Open(readOnly ? O_RDONLY : O_RDWR);
}

void BinaryFile::Rewrite() {
    Open(O_RDWR | O_CREAT | O_TRUNC);
}

void BinaryFile::CreateNew() {
    Open(O_RDWR | O_CREAT | O_EXCL);
}

void BinaryFile::Close() {
    if (fd_ < 0) {
        files_.SetPending(status::kFileNotOpen);
        return;
    }
    if (!files_.Call()) {
        Release(); // a failed close still releases the file
        return;
    }
    const int rc = ::close(fd_);
    const int err = errno;
    fd_ = -1;
    if (rc != 0 && err != EINTR) {
        files_.SetPending(WriteStatusFromErrno(err));
    }
}

std::size_t BinaryFile::ReadBytes(void* data, std::size_t bytes, std::optional<std::int64_t> at) {
    auto* out = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n = at ? ::pread(fd_, out + done, bytes - done,
                                       static_cast<off_t>(*at + static_cast<std::int64_t>(done)))
                             : ::read(fd_, out + done, bytes - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            files_.SetPending(ReadStatusFromErrno(errno));
            break;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
        // A read that came back short at the size the file had when it was opened has met its
        // end: no read more to be told so. A file that grew since fills the read past that size.
        if (done < bytes && sizeAtOpen_ >= 0 &&
            (at ? *at : position_) + static_cast<std::int64_t>(done) == sizeAtOpen_) {
            break;
        }
    }
    if (!at) {
        position_ += static_cast<std::int64_t>(done);
    }
    return done;
}

std::size_t BinaryFile::WriteBytes(const void* data, std::size_t bytes) {
    const std::size_t allowed = files_.AllowWrite(bytes);
    const std::size_t done = WriteAllowed(data, allowed);
    if (done == allowed && done < bytes) {
        files_.SetPending(status::kDiskFull);
    }
    return done;
}

std::size_t BinaryFile::WriteAllowed(const void* data, std::size_t bytes) {
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::write(fd_, in + done, bytes - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            files_.SetPending(WriteStatusFromErrno(errno));
            break;
        }
        if (n == 0) {
            files_.SetPending(status::kDiskFull);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    position_ += static_cast<std::int64_t>(done);
    return done;
}

bool BinaryFile::Read(void* record) {
    if (!Usable()) {
        return false;
    }
    if (ReadBytes(record, recordSize_) < recordSize_) {
        files_.SetPending(status::kDiskRead);
        return false;
    }
    return true;
}

bool BinaryFile::ReadAt(std::int64_t record, void* out) {
    if (!Usable()) {
        return false;
    }
    off_t offset = 0;
    if (record < 0 || __builtin_mul_overflow(record, static_cast<off_t>(recordSize_), &offset)) {
        files_.SetPending(StatusFromErrno(EINVAL));
        return false;
    }
    if (ReadBytes(out, recordSize_, offset) < recordSize_) {
        files_.SetPending(status::kDiskRead);
        return false;
    }
    return true;
}

void BinaryFile::Write(const void* record) {
    WriteRecords(record, 1);
}

void BinaryFile::WriteRecords(const void* records, std::size_t count) {
    // The records the calls let through (a failure stops them, a write budget may cut the last
    // one short) go to the system in one write.
    std::size_t allowed = 0;
    bool cut = false;
    for (std::size_t i = 0; i < count && !cut; ++i) {
        if (!Usable()) {
            break;
        }
        if (readOnly_) {
            files_.SetPending(status::kFileNotOpenForOutput);
            break;
        }
        const std::size_t granted = files_.AllowWrite(recordSize_);
        allowed += granted;
        cut = granted < recordSize_;
    }
    if (allowed == 0 && !cut) {
        return;
    }
    const std::size_t done = WriteAllowed(records, allowed);
    if (cut && done == allowed) {
        files_.SetPending(status::kDiskFull);
    }
}

std::size_t BinaryFile::BlockRead(void* buffer, std::size_t count) {
    std::size_t bytes = 0;
    if (!Usable() || count == 0) {
        return 0;
    }
    if (__builtin_mul_overflow(count, recordSize_, &bytes)) {
        files_.SetPending(StatusFromErrno(EINVAL));
        return 0;
    }
    const std::size_t done = ReadBytes(buffer, bytes);
    const std::size_t partial = done % recordSize_;
    if (partial != 0) {
        // Leave the position on the record after the last whole one.
        if (::lseek(fd_, -static_cast<off_t>(partial), SEEK_CUR) >= 0) {
            position_ -= static_cast<std::int64_t>(partial);
        }
    }
    return done / recordSize_;
}

std::size_t BinaryFile::BlockWrite(const void* buffer, std::size_t count) {
    std::size_t bytes = 0;
    if (!Usable() || count == 0) {
        return 0;
    }
    if (readOnly_) {
        files_.SetPending(status::kFileNotOpenForOutput);
        return 0;
    }
    if (__builtin_mul_overflow(count, recordSize_, &bytes)) {
        files_.SetPending(StatusFromErrno(EINVAL));
        return 0;
    }
    return WriteBytes(buffer, bytes) / recordSize_;
}

void BinaryFile::Seek(std::int64_t record) {
    if (!Usable()) {
        return;
    }
    off_t offset = 0;
    if (record < 0 || __builtin_mul_overflow(record, static_cast<off_t>(recordSize_), &offset)) {
        files_.SetPending(StatusFromErrno(EINVAL));
        return;
    }
    if (::lseek(fd_, offset, SEEK_SET) < 0) {
        files_.SetPending(StatusFromErrno(errno));
        return;
    }
    position_ = offset;
}

std::int64_t BinaryFile::FilePos() {
    if (!Usable()) {
        return 0;
    }
    return position_ / static_cast<std::int64_t>(recordSize_);
}

std::int64_t BinaryFile::FileSize() {
    if (!Usable()) {
        return 0;
    }
    const std::int64_t size = Size();
    return size < 0 ? 0 : size / static_cast<std::int64_t>(recordSize_);
}

std::int64_t BinaryFile::Size() {
    if (sizeAtOpen_ >= 0) {
        return sizeAtOpen_;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        files_.SetPending(StatusFromErrno(errno));
        return -1;
    }
    return st.st_size;
}

bool BinaryFile::Eof() {
    if (!Usable()) {
        return true;
    }
    const std::int64_t size = Size();
    return size < 0 || position_ >= size;
}

void BinaryFile::SeekEnd() {
    if (!Usable()) {
        return;
    }
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) {
        files_.SetPending(StatusFromErrno(errno));
        return;
    }
    position_ = end;
}

void BinaryFile::Flush() {
    if (!Usable()) {
        return;
    }
    // Descriptors that cannot be synchronised (pipes, some special files) have nothing to flush.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
        files_.SetPending(WriteStatusFromErrno(errno));
    }
}

} // namespace qv97::platform
