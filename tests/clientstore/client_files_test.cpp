/** @file client_files_test.cpp Whole client files on the disk: what an interrupted save left beside
 * a file is put in order, and the notes a save packs are the client's own. */
#include "clientstore/client_files.h"
#include "clientstore/host_files.h"
#include "clientstore/writer.h"
#include "store_fixture.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qv97::store {
namespace {

namespace fs = std::filesystem;

class ClientFilesTest : public StoreTest {
protected:
    fs::path Dir() const { return root / "current"; }
    std::string File() const { return (Dir() / "CLIENT1_._J7").string(); }
    static std::vector<std::uint8_t> Whole(double value) {
        return BytesFromRecords(
            std::vector<FicClient>{FirstRec(), NumRecord('A', {{32767, R(1)}, {10, R(value)}})});
    }
    /// Writes the bytes under a name, or removes the name for nothing.
    static void Put(const fs::path& p, const std::optional<std::vector<std::uint8_t>>& bytes) {
        if (bytes) {
            WriteFileBytes(p, *bytes);
        } else {
            fs::remove(p);
        }
    }
    static std::optional<std::vector<std::uint8_t>> Held(const fs::path& p) {
        return fs::exists(p) ? std::optional(ReadBytes(p)) : std::nullopt;
    }
};

TEST_F(ClientFilesTest, AnInterruptedSaveIsPutInOrderKeepingTheOnlyWholeCopy) {
    using Bytes = std::optional<std::vector<std::uint8_t>>;
    const Bytes none;
    const Bytes older = Whole(1);
    const Bytes newer = Whole(2);
    const std::vector<std::uint8_t> whole2 = Whole(2);
    // With records of 506 bytes, 700 bytes hold the first record and 194 bytes of the second, so
    // the file starts properly but does not end on a record.
    const Bytes cut = std::vector<std::uint8_t>(whole2.begin(), whole2.begin() + 700);
    const Bytes empty = std::vector<std::uint8_t>{};
    struct Case {
        const char* what;
        Bytes file, fresh, backup;
        Bytes fileAfter, backupAfter;
    };
    // Columns are the client file, the `_JN` file and the `_JK` backup before recovery, then the
    // client file and the backup after it. A whole backup replaces a missing, cut or empty file
    // and its own name goes away; beside a whole file it stays, and a cut backup is not restored.
    // A `_JN` file is dropped even when whole.
    const Case cases[] = {
        {"nothing left over", older, none, none, older, none},
        {"killed while writing beside the file", older, cut, none, older, none},
        {"killed before the switch of a first save", none, newer, none, none, none},
        {"an old-kind save killed after its rename", none, none, older, older, none},
        {"an old-kind save killed while writing", cut, none, older, older, none},
        {"an old-kind save killed after creating", empty, none, older, older, none},
        {"an old-kind save that wrote its file", newer, none, older, newer, older},
        {"a backup that is no client file", none, none, cut, none, cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one directory, so all three names are set or removed each turn to keep
        // the previous case's files out.
        Put(File(), c.file);
        Put(Dir() / "CLIENT1_._JN", c.fresh);
        Put(Dir() / "CLIENT1_._JK", c.backup);
        EXPECT_EQ(RecoverInterruptedSave(store, File()), 0);
        EXPECT_EQ(Held(File()), c.fileAfter);
        EXPECT_EQ(Held(Dir() / "CLIENT1_._JK"), c.backupAfter);
        EXPECT_FALSE(fs::exists(Dir() / "CLIENT1_._JN"));
    }
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(ClientFilesTest, AWholeFileBeginsWithItsFirstRecordAndEndsOnARecord) {
    EXPECT_TRUE(IsWholeClientFile(RecordsFromBytes(Whole(1))));
    EXPECT_FALSE(IsWholeClientFile(std::vector<FicClient>{}));
    EXPECT_FALSE(IsWholeClientFile(std::vector<FicClient>{NumRecord('A', {{10, R(1)}})}));
    const fs::path p = Dir() / "x";
    for (const auto& [bytes, whole] :
         {std::pair{Whole(1), true}, std::pair{std::vector<std::uint8_t>(506, '1'), true},
          std::pair{std::vector<std::uint8_t>(507, '1'), false},
          std::pair{std::vector<std::uint8_t>{}, false},
          std::pair{std::vector<std::uint8_t>(506, 'A'), false}}) {
        WriteFileBytes(p, bytes);
        EXPECT_EQ(IsWholeClientFile(sys.files, p.string()), whole) << bytes.size();
    }
    EXPECT_FALSE(IsWholeClientFile(sys.files, (Dir() / "missing").string()));
    EXPECT_FALSE(IsWholeClientFile(sys.files, Dir().string()));
}

// ---------------------------------------------------------------------------------------------
// The notes a save packs

TEST_F(ClientFilesTest, OnlyTheClientsOwnNotesArePackedAndTheRestIsNamedOnce) {
    WriteText(Tmp() / "CLIENT1.NOT", "the client's note");
    WriteText(Tmp() / "memo.not", "lower case is still a note");
    WriteText(Tmp() / "ABCDEFGHI.NOT", "a leftover of another client, name too long");
    WriteText(Tmp() / "A.B.NOT", "a name no note record makes");
    WriteText(Tmp() / "back\\slash.NOT", "a separator of the host's own system");
    WriteText(root / "secret.txt", "a file elsewhere");
    fs::create_symlink(root / "secret.txt", Tmp() / "LINK.NOT");
    fs::create_symlink("/dev/zero", Tmp() / "ZERO.NOT");
    ASSERT_EQ(::mkfifo((Tmp() / "FIFO.NOT").c_str(), 0600), 0);
    fs::create_directory(Tmp() / "DIR.NOT"); // never packed, not worth a word
    WriteFileBytes(Tmp() / "BIG.NOT", std::vector<std::uint8_t>(kMaxNoteBytes + 1, 'b'));
    WriteFileBytes(Tmp() / "FULL.NOT", std::vector<std::uint8_t>(kMaxNoteBytes, 'f'));

    std::vector<Note> collected;
    std::vector<std::string> leftOut;
    ASSERT_EQ(CollectNotes(store, "*.NOT", collected, &leftOut), 0);
    std::vector<std::string> packed;
    for (const Note& n : collected) {
        packed.push_back(n.name);
    }
    EXPECT_EQ(packed, (std::vector<std::string>{"CLIENT1.NOT", "FULL.NOT", "memo.not"}));
    EXPECT_EQ(collected[0].bytes.size(), 17U);
    EXPECT_EQ(leftOut, (std::vector<std::string>{"A.B.NOT", "ABCDEFGHI.NOT", "BIG.NOT", "FIFO.NOT",
                                                 "LINK.NOT", "ZERO.NOT", "back\\slash.NOT"}));

    // A save packs the same notes and tells the person once which files it left out.
    client.NoClient.Assign("CLIENT1  ");
    std::uint16_t rc = 1;
    SaveClient(store, CurrentYear(), "CLIENT1  ", rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(ui->boxes.size(), 1U);
    EXPECT_NE(ui->boxes[0].text.find("are not the client's notes"), std::string::npos);
    EXPECT_NE(ui->boxes[0].text.find("LINK.NOT, ZERO.NOT"), std::string::npos);
    // The client's own note over the cap is named as what it is, not as a stranger's file.
    const std::string& box = ui->boxes[0].text;
    const auto tooLarge = box.find("are larger than 1 MiB");
    ASSERT_NE(tooLarge, std::string::npos) << box;
    EXPECT_EQ(box.find("BIG.NOT"), box.find("BIG.NOT", tooLarge)) << box;
    EXPECT_NE(ui->boxes[0].text.find(fs::canonical(Tmp()).string()), std::string::npos);
    EXPECT_TRUE(fs::exists(Tmp() / "ABCDEFGHI.NOT")) << "left alone";
}

TEST_F(ClientFilesTest, NotesThatCannotBeListedStopTheLoadAndTheSave) {
    // A directory that cannot be listed, as a failed search of the disk shows it.
    for (const bool saving : {false, true}) {
        SCOPED_TRACE(saving ? "save" : "load");
        ui->boxes.clear();
        platform::FaultPlan plan;
        plan.failureStatus = platform::status::kAccessDenied;
        plan.failOnce = true;
        plan.callsBeforeFailure = 0;
        sys.files.ArmFaults(plan);
        std::uint16_t status = 0;
        if (saving) {
            std::vector<Note> collected;
            status = CollectNotes(store, "*.NOT", collected);
        } else {
            EraseTMPFiles(store, "????????.NOT");
            status = store.Result;
        }
        EXPECT_EQ(status, platform::status::kAccessDenied);
        ASSERT_EQ(ui->boxes.size(), 1U);
        EXPECT_NE(ui->boxes[0].text.find("File access denied !"), std::string::npos);
    }
}

// A backup that cannot be looked for (its directory breaks off part-way while it is read) may be
// the only copy of this year's work: the recovery stops, and nothing is put back or removed.
TEST_F(ClientFilesTest, ABackupThatCannotBeLookedForStopsTheRecovery) {
    const std::vector<std::uint8_t> work = Whole(1);
    Put(Dir() / "client1_._jk", work);
    platform::FaultPlan plan;
    plan.namesBeforeListingBreaks = 0;
    plan.failureStatus = platform::status::kDiskRead;
    sys.files.ArmFaults(plan);
    EXPECT_EQ(RecoverInterruptedSave(store, File()), platform::status::kDiskRead);
    sys.files.ArmFaults({});
    ASSERT_EQ(ui->boxes.size(), 1U);
    EXPECT_NE(ui->boxes[0].text.find("Disk read error"), std::string::npos);
    EXPECT_EQ(Held(Dir() / "client1_._jk"), work);
    EXPECT_FALSE(fs::exists(File()));
    // Read whole, the directory gives the backup back its name.
    EXPECT_EQ(RecoverInterruptedSave(store, File()), 0);
    EXPECT_EQ(Held(File()), work);
}

// Another program's save of the same client under way (its new file locked while it writes it):
// no recovery removes that file, and a save that never replaces is skipped, leaving both files
// as they are; once that program is gone, its file is a leftover the recovery clears.
TEST_F(ClientFilesTest, ASaveUnderWayElsewhereIsNeverWrittenIntoOrRemoved) {
    const std::vector<std::uint8_t> theirs = Whole(3);
    Put(Dir() / "CLIENT1_._JN", theirs);
    const int held = ::open((Dir() / "CLIENT1_._JN").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(RecoverInterruptedSave(store, File()), 0);
    store.NeverReplace = true;
    const std::vector<FicClient> ours = {FirstRec()};
    EXPECT_EQ(WriteClientFile(store, File(), ours), platform::status::kAccessDenied);
    EXPECT_TRUE(store.FoundFileAtSave);
    EXPECT_EQ(store.FoundAtSave, (Dir() / "CLIENT1_._JN").string());
    EXPECT_EQ(Held(Dir() / "CLIENT1_._JN"), theirs);
    EXPECT_FALSE(fs::exists(File()));
    ::close(held);
    ui->boxes.clear();
    EXPECT_EQ(RecoverInterruptedSave(store, File()), 0);
    EXPECT_FALSE(fs::exists(Dir() / "CLIENT1_._JN"));
    EXPECT_EQ(WriteClientFile(store, File(), ours), 0);
    EXPECT_FALSE(store.FoundFileAtSave);
    EXPECT_TRUE(fs::exists(File()));
    EXPECT_TRUE(ui->boxes.empty());
}

} // namespace
} // namespace qv97::store
