/** @file client_files.cpp Whole client files on the disk: the check, the crash-safe save and the
 * recovery of an interrupted one. */
#include "clientstore/client_files.h"

#include "clientstore/names.h"
#include "clientstore/reader.h"
#include "messages/error_reporting.h"
#include "multipage/utilities.h"
#include "platform/files.h"

namespace qv97::store {

namespace {

/// The name with its last character replaced.
std::string WithLastCharacter(std::string_view name, char last) {
    std::string out(name);
    if (!out.empty()) {
        out.back() = last;
    }
    return out;
}

/// Takes the pending status; a failure is reported with the file it concerns.
std::uint16_t Checked(ClientStore& s, std::string_view file) {
    std::uint16_t status = 0;
    messages::CheckFileWarning(s.rep, file, status);
    return status;
}

/// Whether the directory holds now a file of this year of the client under its name or its
/// backup's, in any case of their letters; `found` receives the first path found. A look that
/// fails leaves its status pending (and finds nothing).
bool FoundInAnyCase(platform::FileServices& files, const SaveNames& names, std::string& found) {
    for (const std::string* name : {&names.file, &names.backup}) {
        const std::vector<std::string> there = files.CaseVariantsNow(*name);
        if (!there.empty()) {
            found = names.directory + there.front();
            return true;
        }
    }
    return false;
}

/// The lock of the new file of a save found beside a client file, held for as long as the
/// recovery removes that file: a save under way in another program holds it while it writes its
/// new file (which then stays), and no save can take it between this look and the removal.
class NewFileLock {
public:
    NewFileLock(platform::FileServices& files, std::string_view path)
        : files_(files), file_(files, 1) {
        const platform::FileServices::StatusSetAside callers(files_);
        file_.Assign(path);
        file_.Reset(true);
        heldElsewhere_ = file_.IsOpen() && !file_.TryLock();
        files_.ClearPending();
    }
    ~NewFileLock() {
        const platform::FileServices::StatusSetAside callers(files_);
        if (file_.IsOpen()) {
            file_.Close();
        }
        files_.ClearPending();
    }
    NewFileLock(const NewFileLock&) = delete;
    NewFileLock& operator=(const NewFileLock&) = delete;

    [[nodiscard]] bool HeldElsewhere() const { return heldElsewhere_; }

private:
    platform::FileServices& files_;
    platform::BinaryFile file_;
    bool heldElsewhere_ = false;
};

} // namespace

SaveNames NamesOfSave(std::string_view fileName) {
    SaveNames names;
    names.file = std::string(fileName);
    names.fresh = WithLastCharacter(fileName, 'N');
    names.backup = BackupFileName(fileName);
    const auto slash = fileName.find_last_of("/\\");
    names.directory =
        slash == std::string_view::npos ? "" : std::string(fileName.substr(0, slash + 1));
    return names;
}

bool IsWholeClientFile(std::span<const FicClient> records) {
    return !records.empty() && records.front().typ == kind::kFirst;
}

bool IsWholeClientFile(platform::FileServices& files, std::string_view path) {
    const platform::FileServices::StatusSetAside callers(files);
    platform::BinaryFile file(files, 1);
    file.Assign(path);
    file.Reset(true);
    const std::int64_t size = file.FileSize();
    std::uint8_t kindByte = 0;
    const bool read = size > 0 && file.Read(&kindByte);
    if (file.IsOpen()) {
        file.Close();
    }
    const bool ok = files.IoResult() == 0;
    return ok && read && size % static_cast<std::int64_t>(kRecordSize) == 0 &&
           kindByte == static_cast<std::uint8_t>(kind::kFirst);
}

std::uint16_t RecoverInterruptedSave(ClientStore& s, std::string_view fileName) {
    auto& files = s.rep.sys.files;
    const platform::FileServices::Operation operation(files);
    files.ExpectNothingPending();
    const SaveNames names = NamesOfSave(fileName);
    bool changed = false;
    if (ExistFichier(files, names.fresh)) {
        const NewFileLock lock(files, names.fresh);
        if (lock.HeldElsewhere()) {
            return 0; // another program's save of the client, under way: it puts its files in order
        }
        files.Erase(names.fresh);
        // Gone already (another program took it away meanwhile) is what the deletion wants. Any
        // other failure stops the save of the client file, and is reported under its name: the
        // new-file name beside it is ours alone.
        if (files.Pending() == platform::status::kFileNotFound) {
            files.ClearPending();
        }
        if (const std::uint16_t status = Checked(s, names.file); status != 0) {
            return status;
        }
        changed = true;
    }
    // A backup that could not be looked for may be the only copy of this year's work: the save
    // would delete it once its new file is in place.
    const std::optional<bool> backedUp = files.LookFor(names.backup);
    if (!backedUp) {
        return Checked(s, names.backup);
    }
    if (*backedUp && IsWholeClientFile(files, names.backup) &&
        !IsWholeClientFile(files, names.file)) {
        // The previous file of a save that stopped half-way: the only whole copy.
        files.Replace(names.backup, names.file);
        if (const std::uint16_t status = Checked(s, names.file); status != 0) {
            return status;
        }
        changed = true;
    }
    if (changed) {
        files.SyncDirectory(names.directory);
        return Checked(s, names.directory);
    }
    return 0;
}

std::uint16_t WriteClientFile(ClientStore& s, std::string_view fileName,
                              std::span<const FicClient> records) {
    auto& files = s.rep.sys.files;
    const platform::FileServices::Operation operation(files);
    files.ExpectNothingPending();
    const SaveNames names = NamesOfSave(fileName);
    s.FoundFileAtSave = false;
    s.FoundAtSave.clear();
    s.SavedInPlace = false;
    platform::BinaryFile file(files, kRecordSize);
    file.Assign(names.fresh);
    // Made anew under its own name and locked until it has the client file's name: a second
    // program saving the client at the same moment (another batch, from another host
    // directory) never writes into it, and its recovery of an interrupted save never removes it
    // (nor puts its own new file there for this save to switch into place). One that such a
    // recovery removed before it was locked is made again.
    constexpr int kTries = 4;
    for (int i = 0; i < kTries; ++i) {
        file.CreateNew();
        if (!file.IsOpen() || file.TryLock()) {
            break;
        }
        file.Close();
        files.ClearPending();
    }
    if (!file.IsOpen()) {
        // A new file that the recovery left in place is another program's save under way: it
        // stays as it is, and so does the client file (which it may have put in place since).
        if (files.Pending() == 0) {
            files.SetPending(platform::status::kAccessDenied);
        }
        const std::uint16_t status = Checked(s, names.file);
        if (s.NeverReplace && (files.LookFor(names.fresh).value_or(false) ||
                               FoundInAnyCase(files, names, s.FoundAtSave))) {
            s.FoundFileAtSave = true;
            if (s.FoundAtSave.empty()) {
                s.FoundAtSave = names.fresh;
            }
        }
        files.ClearPending();
        return status;
    }
    // The records lie one after the other in memory as on the disk: one write for them.
    file.WriteRecords(records.data(), records.size());
    file.Flush(); // the new file is on the disk before it takes the name
    if (s.NeverReplace) {
        // On a disk that tells names apart by case, the rename below would put the new file
        // beside one that another program saved meanwhile under the name in other letters, or
        // left under its backup's name: either is this year's file, and stays as it is.
        if (files.Pending() == 0 && FoundInAnyCase(files, names, s.FoundAtSave)) {
            files.SetPending(platform::status::kAccessDenied);
        }
        files.Rename(names.fresh, names.file); // in one step, never over a file that is there
    } else {
        files.Replace(names.fresh, names.file);
    }
    // Failures are reported under the client file's name: the new-file name is ours alone.
    if (const std::uint16_t status = Checked(s, names.file); status != 0) {
        files.Erase(names.fresh); // the previous file, or none, stays the client's
        file.Close();
        files.ClearPending();
        // A file that took the name meanwhile; a look that fails finds none (the save failed).
        s.FoundFileAtSave = s.NeverReplace &&
                            (!s.FoundAtSave.empty() || FoundInAnyCase(files, names, s.FoundAtSave));
        files.ClearPending();
        return status;
    }
    s.SavedInPlace = true;
    // Written and flushed before it took the name: a close that fails changes nothing of it.
    file.Close();
    files.ClearPending();
    // The new file is in place: what follows only makes the switch last through a power cut
    // and clears a backup of the old kind, and cannot undo the save.
    files.SyncDirectory(names.directory);
    files.ClearPending();
    if (ExistFichier(files, names.backup)) {
        files.Erase(names.backup);
        files.SyncDirectory(names.directory);
        files.ClearPending();
    }
    return 0;
}

} // namespace qv97::store
