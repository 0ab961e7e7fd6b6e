/** @file directory_cache.h What one run knows of the directories it works in: their listings,
 * checked against the directory's state once per operation; the case variants of names looked
 * up in a directory too big to be read for one name; and the directory flushes a batch makes
 * itself. */
#pragma once

#include "platform/dos_path.h"
#include "platform/fault_plan.h"
#include "platform/os/directories.h"
#include "platform/os/error.h"
#include "platform/os/file_state.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qv97::platform {

/// The listings of one run, by directory key (DirectoryKey). The file calls of one operation of
/// the caller (a load, a save) see a directory unchanged by other programs: within it a
/// directory's listing is checked against the directory once, and the run's own changes are
/// taken into the listing as they are made and stamped with the directory's state once, when
/// the operation ends. A change another program makes between two operations shows in the
/// directory's state (device, inode, modification time) and is seen by the second.
class DirectoryCache {
public:
    /// The directory reads of the cache meet the fault plan of `calls` (a test's simulated
    /// failures; none in production).
    explicit DirectoryCache(const FileCalls& calls) : calls_(calls) {}

    /// The names of a directory as a listing gave them.
    struct ListResult {
        /// The names kept by the cache, when the listing is whole.
        const std::vector<std::string>* kept = nullptr;
        /// The names read before a read error (the listing is not kept then).
        std::vector<std::string> cut;
        os::Error openError; ///< the directory is not there or cannot be opened
        os::Error readError; ///< its names could not all be read

        /// Whether the directory was there and opened (its names may be cut by a read error).
        [[nodiscard]] bool Opened() const { return kept != nullptr || readError.Failed(); }
        [[nodiscard]] const std::vector<std::string>& Names() const {
            return kept != nullptr ? *kept : cut;
        }
    };

    /// What looking up the case variants of a name told.
    struct CaseLookUp {
        enum class Answer : std::uint8_t {
            ReadTheDirectory, ///< not looked up: the directory's listing answers (or tells why not)
            Found,            ///< `name` is the entry (the first in byte order of several)
            NoneFound,        ///< no entry is the name written with other cases
        };
        Answer answer = Answer::ReadTheDirectory;
        std::string name;
    };

    /// Whether an entry is in the listing of its directory.
    enum class Presence : std::uint8_t {
        Unknown, ///< the run has no listing of the directory
        Listed,
        NotListed,
    };

    /// Starts an operation; nested ones belong to the outermost.
    void BeginOperation();
    /// Ends an operation; true when it was the outermost (its changed listings are stamped).
    bool EndOperation();
    [[nodiscard]] bool InOperation() const { return depth_ > 0; }
    /// Stamps the run's changes and starts the outermost operation anew: what it checked of the
    /// directories is checked again at the next look.
    void Interrupt();

    /// `names` stands for the listing of directory `key` for the rest of the run, whatever its
    /// state says, and follows the run's own changes.
    void Know(const std::string& key, std::vector<std::string> names);

    /// The names of directory `key`. A directory whose state is the one this run last saw (its
    /// last listing, or its last change by this run) is not read again: the names this run looks
    /// up are changed by no other program while it runs (the host's temporary directory is
    /// locked for a run, and each client is converted by one run at a time), and any other
    /// change shows in the directory's modification time.
    ListResult List(const std::string& key);
    /// The names of directory `key` as checked in the current operation, or null when it was not
    /// checked in it (a directory known by the caller is not checked: null too).
    [[nodiscard]] const std::vector<std::string>* CheckedNames(const std::string& key) const;
    /// The names of directory `key` as checked in the current operation, checked now when this
    /// run has a listing of it from an earlier one; null when the run has none (or when the
    /// directory cannot be read whole, or is known by the caller).
    const std::vector<std::string>* CurrentNames(const std::string& key);
    /// Whether the entry `path` names is in the current names of its directory.
    Presence Listed(const DosPath& path);
    /// The entry of directory `key` that is `name` written with other cases, found by looking up
    /// each way of writing its letters when the directory is too big to be read for one name
    /// (the caller has looked `name` itself up already). A small directory is read instead, now,
    /// and the caller turns to its listing.
    CaseLookUp LookUpCaseVariants(const std::string& key, std::string_view name);
    /// The entries of directory `key` that are `name` written in any case, `name` itself among
    /// them, in byte order, as the directory holds them now: whatever listing the run keeps of
    /// it (one the caller gave, or one checked in this operation), the directory is looked at
    /// again, by looking up each way of writing the name, or by reading it when that costs less.
    /// For a save that must not put a file beside one that another program made meanwhile under
    /// the name in other letters. A look that fails is a failure, never "none there".
    os::Error CaseVariantsNow(const std::string& key, std::string_view name,
                              std::vector<std::string>& found) const;
    /// Brings the listing of the directory of `path` up to date after this run added or removed
    /// that entry.
    void Changed(const DosPath& path, bool added);

    /// From now on the caller flushes directories itself (a batch, once for several runs):
    /// a flush of a directory only notes it.
    void DeferSyncs() { deferSyncs_ = true; }
    [[nodiscard]] bool DefersSyncs() const { return deferSyncs_; }
    /// Notes that directory `path` is to be flushed (once).
    void NoteSync(std::string path);
    /// The directories noted since the last call, in the order first noted.
    std::vector<std::string> TakeDeferredSyncs();

private:
    /// The names of a directory as this run last read them (in directory order), with the state
    /// the directory had then.
    struct Listing {
        os::FileState state;
        std::vector<std::string> names;
        bool known = false; ///< given by the caller (Know): never read again
        /// The operation in which the listing was last checked against the directory (0: none).
        std::uint64_t checkedIn = 0;
        /// Changed by this run in the operation that checked it: stamped when that one ends.
        bool stampDue = false;
    };
    /// What the case variants of names told in one operation, by name looked up.
    struct VariantLookUps {
        std::uint64_t operation = 0;
        std::map<std::string, CaseLookUp, std::less<>> found;
    };

    /// Appends the names of the open directory `dir` to `names` (ReadNames), as the fault plan
    /// lets them be read.
    os::Error ReadNames(const os::Directory& dir, std::vector<std::string>& names) const;
    /// Reads the names of directory `key`, open as `dir`, into `listing` (which holds the state
    /// the directory had before), keeps it as the directory's listing checked in the current
    /// operation and returns it; a listing cut by a read error is not kept.
    ListResult ReadListing(const std::string& key, const os::Directory& dir, Listing listing);
    /// Each listing the ending operation changed takes the directory's state after the changes,
    /// or is dropped when the directory is gone or another one.
    void StampChangedListings();

    const FileCalls& calls_;
    std::map<std::string, Listing> listings_;
    std::map<std::string, VariantLookUps> variantLookUps_;
    int depth_ = 0;
    std::uint64_t operation_ = 0; ///< the number of the current (or last) outermost operation
    bool deferSyncs_ = false;
    std::vector<std::string> deferredSyncs_;
};

} // namespace qv97::platform
