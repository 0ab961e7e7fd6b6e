/** @file directory_cache.cpp The listings of one run, their checks and their stamps. */
#include "platform/directory_cache.h"

#include "platform/ascii_case.h"
#include "platform/case_variants.h"
#include "platform/os/names.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace qv97::platform {

namespace {

/// The names of `variants` (in byte order) that are entries of `dir`, but `skip`: all of them,
/// or the first alone when `firstOnly`.
os::Error EntriesAmong(const os::Directory& dir, const std::vector<std::string>& variants,
                       std::string_view skip, bool firstOnly, std::vector<std::string>& found) {
    for (const std::string& variant : variants) {
        bool there = false;
        if (variant == skip) {
            continue;
        }
        if (const os::Error error = os::HasEntry(dir, variant, there); error.Failed()) {
            return error;
        }
        if (there) {
            found.push_back(variant);
            if (firstOnly) {
                break;
            }
        }
    }
    return {};
}

} // namespace

os::Error DirectoryCache::ReadNames(const os::Directory& dir,
                                    std::vector<std::string>& names) const {
    if (const os::Error error = os::ReadNames(dir, names); error.Failed()) {
        return error;
    }
    if (const std::uint16_t broken = calls_.BreakListing(names); broken != status::kOk) {
        return {os::Failure::Other, broken, 0};
    }
    return {};
}

void DirectoryCache::BeginOperation() {
    if (depth_++ == 0) {
        ++operation_;
    }
}

bool DirectoryCache::EndOperation() {
    if (--depth_ != 0) {
        return false;
    }
    StampChangedListings();
    return true;
}

void DirectoryCache::Interrupt() {
    if (depth_ > 0) {
        StampChangedListings();
        ++operation_;
    }
}

void DirectoryCache::Know(const std::string& key, std::vector<std::string> names) {
    Listing& listing = listings_[key];
    listing = Listing{};
    listing.names = std::move(names);
    listing.known = true;
}

DirectoryCache::ListResult DirectoryCache::List(const std::string& key) {
    ListResult result;
    if (const auto it = listings_.find(key); it != listings_.end() && it->second.known) {
        result.kept = &it->second.names;
        return result;
    }
    if (const std::vector<std::string>* names = CheckedNames(key)) {
        result.kept = names;
        return result;
    }
    os::EntryStatus now;
    result.openError = os::StatusOf(key, os::Follow::Link, now);
    if (result.openError.Failed()) {
        listings_.erase(key);
        return result;
    }
    if (const auto it = listings_.find(key);
        it != listings_.end() && it->second.state == now.state) {
        it->second.checkedIn = operation_;
        result.kept = &it->second.names;
        return result;
    }
    os::Directory dir;
    result.openError = os::OpenForListing(key, dir);
    if (result.openError.Failed()) {
        listings_.erase(key);
        return result;
    }
    Listing listing;
    listing.state = now.state;
    return ReadListing(key, dir, std::move(listing));
}

DirectoryCache::ListResult DirectoryCache::ReadListing(const std::string& key,
                                                       const os::Directory& dir, Listing listing) {
    ListResult result;
    // The state is the one seen before the names are read: a change while they are read shows
    // next time.
    result.readError = ReadNames(dir, listing.names);
    if (result.readError.Failed()) {
        // Not kept for later: the names are those read before the error.
        listings_.erase(key);
        result.cut = std::move(listing.names);
        return result;
    }
    listing.checkedIn = operation_;
    Listing& kept = listings_[key];
    kept = std::move(listing);
    result.kept = &kept.names;
    return result;
}

const std::vector<std::string>* DirectoryCache::CheckedNames(const std::string& key) const {
    const auto it = listings_.find(key);
    if (depth_ == 0 || it == listings_.end() || it->second.known ||
        it->second.checkedIn != operation_) {
        return nullptr;
    }
    return &it->second.names;
}

const std::vector<std::string>* DirectoryCache::CurrentNames(const std::string& key) {
    if (const std::vector<std::string>* names = CheckedNames(key)) {
        return names;
    }
    const auto it = listings_.find(key);
    if (it == listings_.end() || it->second.known) {
        return nullptr;
    }
    return List(key).kept;
}

DirectoryCache::Presence DirectoryCache::Listed(const DosPath& path) {
    if (path.Empty() || path.HasTrailingSeparator() || !path.NamesEntry()) {
        return Presence::Unknown;
    }
    const std::vector<std::string>* names = CurrentNames(path.DirectoryKey());
    if (names == nullptr) {
        return Presence::Unknown;
    }
    return std::find(names->begin(), names->end(), path.Name()) != names->end()
               ? Presence::Listed
               : Presence::NotListed;
}

DirectoryCache::CaseLookUp DirectoryCache::LookUpCaseVariants(const std::string& key,
                                                              std::string_view name) {
    using Answer = CaseLookUp::Answer;
    if (name.empty() || name == "." || name == "..") {
        return {};
    }
    // A listing the caller gave, or one this run read, answers for one look at the directory.
    if (listings_.contains(key)) {
        return {};
    }
    // A name looked up earlier in the same operation, with no change of ours since.
    VariantLookUps* remembered = nullptr;
    if (depth_ > 0) {
        remembered = &variantLookUps_[key];
        if (remembered->operation != operation_) {
            *remembered = VariantLookUps{operation_, {}};
        } else if (const auto it = remembered->found.find(name); it != remembered->found.end()) {
            return it->second;
        }
    }
    // The names are looked up from the directory itself: no walk of its path for each one.
    os::Directory dir;
    os::FileState state;
    if (os::OpenForLookUp(key, dir).Failed() || os::StateOf(dir, state).Failed()) {
        return {}; // the listing reports what is wrong with the directory
    }
    const int letters = CaseLetters(name);
    if (!CheaperToLookUpVariants(letters, static_cast<long long>(state.size))) {
        if (dir.readable) {
            // The listing the caller turns to, read now: the look at the directory above tells
            // its state.
            Listing listing;
            listing.state = state;
            ReadListing(key, dir, std::move(listing));
        }
        return {};
    }
    // In byte order: the first found is the one a listing would choose among several.
    std::vector<std::string> first;
    if (EntriesAmong(dir, *CaseVariants(name, letters), name, true, first).Failed()) {
        return {}; // the listing reports what is wrong with the directory
    }
    const CaseLookUp found =
        first.empty() ? CaseLookUp{Answer::NoneFound, {}} : CaseLookUp{Answer::Found, first[0]};
    if (remembered != nullptr) {
        remembered->found.emplace(std::string(name), found);
    }
    return found;
}

os::Error DirectoryCache::CaseVariantsNow(const std::string& key, std::string_view name,
                                          std::vector<std::string>& found) const {
    found.clear();
    os::Directory dir;
    os::FileState state;
    if (const os::Error error = os::OpenForLookUp(key, dir); error.Failed()) {
        return error;
    }
    if (const os::Error error = os::StateOf(dir, state); error.Failed()) {
        return error;
    }
    const int letters = CaseLetters(name);
    if (dir.readable && !CheaperToLookUpVariants(letters, static_cast<long long>(state.size))) {
        std::vector<std::string> names;
        if (const os::Error error = ReadNames(dir, names); error.Failed()) {
            return error;
        }
        std::copy_if(names.begin(), names.end(), std::back_inserter(found),
                     [&](const std::string& entry) { return EqualNoCase(entry, name); });
        std::sort(found.begin(), found.end());
        return {};
    }
    // A directory that may only be searched is looked up in, whatever the name's letters.
    return EntriesAmong(dir, *CaseVariants(name, letters), {}, false, found);
}

void DirectoryCache::Changed(const DosPath& path, bool added) {
    const std::string key = path.DirectoryKey();
    variantLookUps_.erase(key);
    const auto it = listings_.find(key);
    if (it == listings_.end()) {
        return;
    }
    Listing& listing = it->second;
    // A listing checked in this operation is stamped when the operation ends; any other one
    // (but one known by the caller) takes the directory's state after the change now.
    const bool checked = CheckedNames(key) != nullptr;
    os::EntryStatus now;
    if (!listing.known && !checked && os::StatusOf(key, os::Follow::Link, now).Failed()) {
        listings_.erase(it);
        return;
    }
    std::string name(path.Name());
    std::vector<std::string>& names = listing.names;
    // Where the system finds names without regard to case, the entry changed is the one its
    // name finds, in whatever case it is listed.
    const bool anyCase = os::NamesIgnoreCase();
    const auto at = std::find_if(names.begin(), names.end(), [&](const std::string& entry) {
        return entry == name || (anyCase && EqualNoCase(entry, name));
    });
    if (added && at == names.end()) {
        names.push_back(std::move(name));
    } else if (!added && at != names.end()) {
        *at = std::move(names.back());
        names.pop_back();
    }
    if (checked) {
        listing.stampDue = true;
    } else if (!listing.known) {
        if (!listing.state.SameEntry(now.state)) {
            listings_.erase(it); // another directory under the name: read it at the next look
            return;
        }
        listing.state = now.state;
    }
}

void DirectoryCache::StampChangedListings() {
    for (auto it = listings_.begin(); it != listings_.end();) {
        Listing& listing = it->second;
        if (!listing.stampDue) {
            ++it;
            continue;
        }
        os::EntryStatus now;
        if (os::StatusOf(it->first, os::Follow::Link, now).Failed() ||
            !listing.state.SameEntry(now.state)) {
            it = listings_.erase(it);
            continue;
        }
        listing.state = now.state;
        listing.stampDue = false;
        ++it;
    }
}

void DirectoryCache::NoteSync(std::string path) {
    if (std::find(deferredSyncs_.begin(), deferredSyncs_.end(), path) == deferredSyncs_.end()) {
        deferredSyncs_.push_back(std::move(path));
    }
}

std::vector<std::string> DirectoryCache::TakeDeferredSyncs() {
    return std::exchange(deferredSyncs_, {});
}

} // namespace qv97::platform
