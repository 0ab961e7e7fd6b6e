/** @file roundtrip_test.cpp A client written and read back has the same values, in memory and
 * through its directory, pages holding only overrides included; saves scramble with a fresh code
 * each time; a failed save leaves the previous client file whole under its name. */
#include "clientstore/client_files.h"
#include "clientstore/reader.h"
#include "clientstore/scrambling.h"
#include "clientstore/writer.h"
#include "messages/message_file.h"
#include "multipage/page_store.h"
#include "store_fixture.h"
#include "support/killed_child.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qv97::store {
namespace {

namespace fs = std::filesystem;

/// A second client model, page store and store, sharing the platform, to read a file back into.
struct OtherStore {
    explicit OtherStore(const ClientStore& like) : store(like.rep, client, pages) {
        client.AllocateTables();
        client.Param = like.client.Param;
        store.ProductCode = like.ProductCode;
        store.WindowsDir = like.WindowsDir;
        store.ExecutePath = like.ExecutePath;
        store.SwapFile = like.SwapFile;
    }
    ClientModel client;
    PageStore pages;
    ClientStore store;
};

/// True when the bytes hold the text.
bool Contains(const std::vector<std::uint8_t>& bytes, std::string_view text) {
    const std::vector<std::uint8_t> needle(text.begin(), text.end());
    return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
}

class RoundTripTest : public StoreTest {
protected:
    RoundTripTest() {
        QuebecClient();
        client.NoClient.Assign("CLIENT1  ");
        FillRichClient();
    }

    /// Values in both returns for both persons, overrides, selections, pages and flags.
    void FillRichClient() {
        std::mt19937 gen(97);
        const std::string accents = "\xE9\xE8\xE0\xE7\xC9\xF4\xEF"; // kept by the OEM code page
        for (TableNumerique* n : {client.NT1.get(), client.NTp1.get()}) {
            for (int p = 1; p <= 2; ++p) {
                for (int f = 1; f <= kNumericFields; f += 1 + static_cast<int>(gen() % 40)) {
                    if (f <= CteBN || f > CteBN + kPageNumeric) {
                        (*n)[p][f] = R(static_cast<double>(gen() % 100000) / 100.0 - 300.0);
                    }
                }
            }
        }
        for (TableAlpha* a : {client.AT1.get(), client.ATp1.get()}) {
            for (int p = 1; p <= 2; ++p) {
                for (int f = 1; f <= kAlphaFields; f += 1 + static_cast<int>(gen() % 20)) {
                    if (f <= CteBA || f > CteBA + kPageAlpha) {
                        std::string text = "Val " + std::to_string(f) + " " +
                                           accents.substr(gen() % accents.size(), 1);
                        text.resize(1 + gen() % 32, 'x');
                        (*a)[p][f].Assign(text);
                    }
                }
            }
        }
        (*client.AT1)[1][32].Assign(std::string(32, 'L')); // the longest text
        (*client.AT1)[1][541].Assign("00000000000000");    // the e-filing status travels in it
        for (int f = 5; f <= kNumericFields; f += 97) {
            if (f + 1 <= CteBN || f > CteBN + kPageNumeric) { // the window's are not stored
                (*client.TableOverT1)[f] = static_cast<std::uint8_t>(1 + f % 3);
                (*client.TableOverTp1)[f + 1] = static_cast<std::uint8_t>(1 + f % 3);
            }
        }
        (*client.TransSel)[1] = {true, 2, 3, 71, 1234, Real48{}};
        (*client.TransSel)[2] = {true, 1, 0, 0, 2000, R(12.5)};
        (*client.TransSel)[3] = {true, 1, 1, 75, 4810, R(-3.25)};
        (*client.TabInput)[1][71] = true;
        (*client.TabF9Tp1)[2][200] = true;
        client.DateImpression = 19980215;
        client.Converti = true;
        client.RandCode = 33;

        // Form 71: three pages, the middle one without any value.
        Forms& p1 = AddPage(71, '1', 1);
        for (int i = 1; i <= 120; ++i) {
            p1.N[i] = R(i * 1.5);
        }
        p1.A[1].Assign("Ferme Tremblay");
        AddPage(71, '1', 1);
        Forms& p3 = AddPage(71, '1', 1);
        p3.N[460] = R(460);
        p3.A[70].Assign("Derni\xE8re");
        for (int o = 1; o <= 35; ++o) {
            p3.O[o].SetNoElem(static_cast<std::int16_t>(o * 13));
            p3.O[o].Cod = static_cast<std::uint8_t>(o % 4);
        }
        AddPage(71, '1', 2).N[2] = R(2);
        AddPage(71, '3', 1).N[3] = R(3);
        AddPage(7, '1', 2).A[4].Assign("feuillet commun");
        AddPage(124, '1', 1).N[9] = R(9);

        notesIn = {{"EMPTY.NOT", {}},
                   {"CLIENT1.NOT", std::vector<std::uint8_t>(990, 'n')},
                   {"LETTRE.NOT", std::vector<std::uint8_t>(991, 'l')}};
    }

    /// Every value the file carries is the same in `b` as in the fixture's client.
    void ExpectSameClient(OtherStore& b) {
        const ClientModel& a = client;
        const ClientModel& r = b.client;
        for (int p = 1; p <= 2; ++p) {
            for (int f = 1; f <= kNumericFields; ++f) {
                if (f > CteBN && f <= CteBN + kPageNumeric) {
                    continue;
                }
                ASSERT_EQ((*a.NT1)[p][f], (*r.NT1)[p][f]) << p << " " << f;
                ASSERT_EQ((*a.NTp1)[p][f], (*r.NTp1)[p][f]) << p << " " << f;
            }
            for (int f = 1; f <= kAlphaFields; ++f) {
                if (f > CteBA && f <= CteBA + kPageAlpha) {
                    continue;
                }
                ASSERT_EQ((*a.AT1)[p][f].str(), (*r.AT1)[p][f].str()) << p << " " << f;
                ASSERT_EQ((*a.ATp1)[p][f].str(), (*r.ATp1)[p][f].str()) << p << " " << f;
            }
            for (int form = 1; form <= kFormNumbers; ++form) {
                ASSERT_EQ((*a.TabInput)[p][form], (*r.TabInput)[p][form]);
                ASSERT_EQ((*a.TabF9Tp1)[p][form], (*r.TabF9Tp1)[p][form]);
            }
        }
        EXPECT_EQ(a.TableOverT1->items, r.TableOverT1->items);
        EXPECT_EQ(a.TableOverTp1->items, r.TableOverTp1->items);
        EXPECT_EQ(r.NbTrans, 3);
        for (int i = 1; i <= 3; ++i) {
            const TypTransfert& x = (*a.TransSel)[i];
            const TypTransfert& y = (*r.TransSel)[i];
            EXPECT_TRUE(y.AltQPressed);
            EXPECT_EQ(x.cj, y.cj);
            EXPECT_EQ(x.NoPage, y.NoPage);
            EXPECT_EQ(x.NoForm, y.NoForm);
            EXPECT_EQ(x.NoElem, y.NoElem);
            EXPECT_EQ(x.Valeur, y.Valeur);
        }
        EXPECT_EQ(r.DateImpression, 19980215);
        EXPECT_TRUE(r.Converti);
        EXPECT_TRUE(r.MotPasse.empty());
        EXPECT_EQ(r.TypeProduit, 'Q');

        struct List {
            std::uint8_t form;
            char decl;
            std::uint8_t person;
        };
        for (const List l : {List{71, '1', 1}, List{71, '1', 2}, List{71, '3', 1}, List{7, '1', 2},
                             List{124, '1', 1}, List{72, '1', 1}}) {
            SCOPED_TRACE(testing::Message() << int(l.form) << l.decl << int(l.person));
            const auto pa = test::PagesOf(pages, l.person, l.form, l.decl);
            const auto pb = test::PagesOf(b.pages, l.person, l.form, l.decl);
            ASSERT_EQ(pa.size(), pb.size());
            for (std::size_t k = 0; k < pa.size(); ++k) {
                EXPECT_EQ(pa[k].N.items, pb[k].N.items);
                for (int i = 1; i <= kPageAlpha; ++i) {
                    EXPECT_EQ(pa[k].A[i].str(), pb[k].A[i].str());
                }
                for (int o = 1; o <= kPageOverrides; ++o) {
                    EXPECT_EQ(pa[k].O[o].NoElem(), pb[k].O[o].NoElem());
                    EXPECT_EQ(pa[k].O[o].Cod, pb[k].O[o].Cod);
                }
            }
        }
    }

    /// The notes as a reader gets them back: an empty note has no record, and the last chunk of
    /// a note without an end-of-file mark comes back padded with blanks.
    static void ExpectNotesBack(const std::vector<Note>& back) {
        ASSERT_EQ(back.size(), 2U);
        EXPECT_EQ(back[0].name, "CLIENT1.NOT");
        EXPECT_EQ(back[0].bytes, std::vector<std::uint8_t>(990, 'n'));
        EXPECT_EQ(back[1].name, "LETTRE.NOT");
        std::vector<std::uint8_t> padded(991, 'l');
        padded.resize(3 * kNoteChunk, ' ');
        EXPECT_EQ(back[1].bytes, padded);
    }

    /// Reads a file's records or bytes into `b` as this client's file.
    template <typename File>
    std::uint16_t DecodeInto(OtherStore& b, const File& file, MemoryNoteSink& back) {
        b.client.NoClient = client.NoClient;
        DecodeOptions options;
        options.PrintCmdT1FromTP1 = false;
        return DecodeClientFile(b.store, std::span(file), back, options);
    }

    std::vector<Note> notesIn;
};

TEST_F(RoundTripTest, AClientWrittenAndReadBackInMemoryHasTheSameValues) {
    const std::vector<FicClient> records = EncodeClientFile(store, notesIn);
    OtherStore b(store);
    MemoryNoteSink back;
    ASSERT_EQ(DecodeInto(b, records, back), 0);
    ExpectSameClient(b);
    EXPECT_EQ(b.client.RandCode, 33);
    ExpectNotesBack(back.notes);
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(RoundTripTest, AClientSavedAndLoadedThroughItsDirectoryHasTheSameValues) {
    for (const Note& n : notesIn) {
        WriteFileBytes(Tmp() / n.name, n.bytes);
    }
    std::uint16_t rc = 1;
    client.SetPerson(2);
    store.NoForm = 44;
    SaveClient(store, CurrentYear(), "CLIENT1  ", rc);
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(fs::exists(root / "current" / "CLIENT1_._J7"));
    EXPECT_FALSE(fs::exists(root / "current" / "CLIENT1_._JK"));
    EXPECT_EQ(client.CJ, 2);
    EXPECT_EQ(store.NoForm, 44);
    EXPECT_FALSE(client.ImprimeConjoint);
    EXPECT_TRUE(client.DataCode);
    ASSERT_EQ(ui->windowTexts.size(), 1U);
    EXPECT_EQ(ui->windowTexts[0], "Saving the client");

    fs::remove_all(Tmp());
    fs::create_directories(Tmp());
    OtherStore b(store);
    b.client.NoClient = client.NoClient;
    LoadClient(b.store, CurrentYear(), rc, 97);
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(b.client.DataCode);
    ExpectSameClient(b);
    std::vector<Note> back;
    ASSERT_EQ(CollectNotes(b.store, "*.NOT", back), 0);
    ExpectNotesBack(back);
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(RoundTripTest, EverySaveScramblesWithAFreshCodeAndLoadsTheSame) {
    (*client.AT1)[1][2].Assign("Bouchard");
    std::uint16_t rc = 1;
    const fs::path file = root / "current" / "CLIENT1_._J7";
    SaveClient(store, CurrentYear(), "CLIENT1  ", rc);
    ASSERT_EQ(rc, 0);
    const std::uint8_t firstCode = client.RandCode;
    const auto firstBytes = ReadBytes(file);
    SaveClient(store, CurrentYear(), "CLIENT1  ", rc);
    ASSERT_EQ(rc, 0);
    const auto secondBytes = ReadBytes(file);
    EXPECT_NE(client.RandCode, firstCode);
    EXPECT_GE(client.RandCode, 1);
    EXPECT_NE(firstBytes, secondBytes);
    EXPECT_FALSE(Contains(secondBytes, "Bouchard")); // table texts are scrambled

    for (const auto& bytes : {firstBytes, secondBytes}) {
        OtherStore b(store);
        MemoryNoteSink back;
        ASSERT_EQ(DecodeInto(b, bytes, back), 0);
        ExpectSameClient(b);
    }
}

TEST_F(RoundTripTest, AModelClientIsSavedPlainWithItsCode) {
    client.NoClient.Assign("MODEL1   ");
    (*client.AT1)[1][2].Assign("Mod\xE8le");
    std::uint16_t rc = 1;
    SaveClient(store, CurrentYear(), "MODEL1   ", rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(client.RandCode, 33);
    const auto bytes = ReadBytes(root / "current" / "MODEL1__._J7");
    EXPECT_TRUE(Contains(bytes, sys.codepage.AnsiToOem("Mod\xE8le")));
}

TEST_F(RoundTripTest, AConvertedClientIsSavedWithoutItsPassword) {
    client.MotPasse.Assign("SECRET");
    std::uint16_t rc = 1;
    SaveClient(store, CurrentYear(), "CLIENT1  ", rc);
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(client.MotPasse.empty());
    const auto records = RecordsFromBytes(ReadBytes(root / "current" / "CLIENT1_._J7"));
    EXPECT_TRUE(ReadFirstRecord(records.at(0)).MotPasse.empty());
}

// ---------------------------------------------------------------------------------------------
// Failed saves

class FailedSaveTest : public RoundTripTest {
protected:
    FailedSaveTest() {
        previous = BytesFromRecords(
            std::vector<FicClient>{FirstRec(), NumRecord('A', {{32767, R(1)}, {10, R(5)}})});
        WriteFileBytes(File(), previous);
    }
    fs::path File() const { return root / "current" / "CLIENT1_._J7"; }
    fs::path Backup() const { return root / "current" / "CLIENT1_._JK"; }
    fs::path Fresh() const { return root / "current" / "CLIENT1_._JN"; }
    std::uint16_t Save() {
        std::uint16_t rc = 0xFFFF;
        try {
            SaveClient(store, CurrentYear(), "CLIENT1  ", rc);
        } catch (const messages::FatalRuntimeError&) {
            rc = 0xFFFE; // the message file could not be read: the program ends there
        }
        return rc;
    }
    /// Puts the previous file back under its name, alone.
    void ResetFiles() {
        WriteFileBytes(File(), previous);
        fs::remove(Fresh());
        fs::remove(Backup());
        sys.files.ClearPending();
    }
    /// True when the name holds the previous file, or a new one that reads back whole.
    bool HoldsAWholeFile(std::size_t newSize) {
        const std::vector<std::uint8_t> bytes = ReadBytes(File());
        if (bytes == previous) {
            return true;
        }
        OtherStore b(store);
        MemoryNoteSink back;
        return bytes.size() == newSize && IsWholeClientFile(RecordsFromBytes(bytes)) &&
               DecodeInto(b, bytes, back) == 0;
    }
    /// The number of file calls one whole save makes, and the size of the file it writes.
    /// The file calls of a save as every save but the first makes them (the first opens the
    /// message file, which stays open for the later ones), and the size of the file it writes.
    std::pair<std::uint64_t, std::size_t> MeasureSave() {
        EXPECT_EQ(Save(), 0);
        ResetFiles();
        const std::uint64_t before = sys.files.FileCallsMade();
        EXPECT_EQ(Save(), 0);
        return {sys.files.FileCallsMade() - before, ReadBytes(File()).size()};
    }
    void WriteNotes() {
        for (const Note& n : notesIn) {
            WriteFileBytes(Tmp() / n.name, n.bytes);
        }
    }
    std::vector<std::uint8_t> previous;
};

TEST_F(FailedSaveTest, AFullDiskLeavesThePreviousFileWholeUnderItsName) {
    const std::size_t size = EncodeClientFile(store, {}).size() * kRecordSize;
    for (const std::uint64_t budget : {std::uint64_t{0}, std::uint64_t{100}, std::uint64_t{506},
                                       std::uint64_t{3000}, std::uint64_t{size - 1}}) {
        SCOPED_TRACE(budget);
        ui->boxes.clear();
        platform::FaultPlan plan;
        plan.writeBudget = budget;
        sys.files.ArmFaults(plan);
        EXPECT_EQ(Save(), 101);
        sys.files.ArmFaults({});
        EXPECT_EQ(ReadBytes(File()), previous);
        EXPECT_FALSE(fs::exists(Backup()));
        ASSERT_EQ(ui->boxes.size(), 1U);
        EXPECT_NE(ui->boxes[0].text.find("Disk full !"), std::string::npos);
    }
}

TEST_F(FailedSaveTest, AFailingWriteLeavesThePreviousFileWholeUnderItsName) {
    const std::size_t records = EncodeClientFile(store, {}).size();
    for (const std::uint64_t writes :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{4}, std::uint64_t{records - 1}}) {
        SCOPED_TRACE(writes);
        platform::FaultPlan plan;
        plan.writesBeforeFailure = writes;
        sys.files.ArmFaults(plan);
        EXPECT_EQ(Save(), 101);
        sys.files.ArmFaults({});
        EXPECT_EQ(ReadBytes(File()), previous);
        EXPECT_FALSE(fs::exists(Backup()));
    }
    // Without the fault the same save goes through.
    EXPECT_EQ(Save(), 0);
    EXPECT_NE(ReadBytes(File()), previous);
    EXPECT_FALSE(fs::exists(Backup()));
}

TEST_F(FailedSaveTest, AFailedFirstSaveLeavesNoFile) {
    fs::remove(File());
    platform::FaultPlan plan;
    plan.writesBeforeFailure = 2;
    sys.files.ArmFaults(plan);
    EXPECT_EQ(Save(), 101);
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_FALSE(fs::exists(Backup()));
}

TEST_F(FailedSaveTest, ABackupLeftByAnInterruptedSaveNoLongerStandsInTheWay) {
    // A backup left over from an earlier run that stopped after renaming the previous file.
    WriteText(Backup(), "stale");
    EXPECT_EQ(Save(), 0);
    EXPECT_NE(ReadBytes(File()), previous);
    EXPECT_FALSE(fs::exists(Backup()));
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(FailedSaveTest, AFailureAtAnyFileCallLeavesThePreviousFileOrTheNewOne) {
    WriteNotes();
    const auto [calls, newSize] = MeasureSave();
    ASSERT_GT(calls, 20U);
    const std::string file = (root / "current" / "CLIENT1_._J7").string();
    // A passing fault of one call, and a disk that fails every call from one on.
    for (const bool once : {true, false}) {
        int failed = 0;
        for (std::uint64_t n = 0; n <= calls; ++n) {
            SCOPED_TRACE(testing::Message() << (once ? "once at " : "from ") << n);
            ResetFiles();
            platform::FaultPlan plan;
            plan.callsBeforeFailure = n;
            plan.failOnce = once;
            sys.files.ArmFaults(plan);
            const std::uint16_t rc = Save();
            sys.files.ArmFaults({});
            if (rc != 0) {
                ++failed;
                EXPECT_EQ(ReadBytes(File()), previous);
            } else {
                EXPECT_TRUE(HoldsAWholeFile(newSize));
                EXPECT_NE(ReadBytes(File()), previous);
            }
            // A passing fault is cleaned up at once; a dead disk by the next run.
            if (once) {
                EXPECT_FALSE(fs::exists(Fresh()));
            }
            EXPECT_EQ(RecoverInterruptedSave(store, file), 0);
            EXPECT_FALSE(fs::exists(Fresh()));
            EXPECT_FALSE(fs::exists(Backup()));
        }
        // Up to the switch every failure stops the save; after it, the save is done.
        EXPECT_GT(failed, 20);
        RecordProperty("failurePoints", static_cast<int>(calls) + 1);
    }
}

TEST_F(FailedSaveTest, AKillAtAnyFileCallLeavesAWholeFileAndTheNextRunRecovers) {
    WriteNotes();
    const auto [calls, newSize] = MeasureSave();
    ASSERT_GT(calls, 20U);
    int killed = 0;
    for (std::uint64_t n = 0; n <= calls; ++n) {
        SCOPED_TRACE(n);
        ResetFiles();
        const test::ChildEnd end = test::RunInChild([&] {
            platform::FaultPlan plan;
            plan.callsBeforeKill = n;
            sys.files.ArmFaults(plan);
            return Save() == 0 ? 0 : 1;
        });
        killed += end == test::ChildEnd::Killed ? 1 : 0;
        EXPECT_NE(end, test::ChildEnd::Failed);
        const std::vector<std::uint8_t> held = ReadBytes(File());
        EXPECT_TRUE(HoldsAWholeFile(newSize));
        // The next run puts in order what the killed one left, keeping what the name holds.
        EXPECT_EQ(RecoverInterruptedSave(store, (root / "current" / "CLIENT1_._J7").string()), 0);
        EXPECT_FALSE(fs::exists(Fresh()));
        EXPECT_EQ(ReadBytes(File()), held);
        EXPECT_EQ(Save(), 0);
        EXPECT_TRUE(HoldsAWholeFile(newSize));
    }
    EXPECT_EQ(killed, static_cast<int>(calls)) << "killed at every call of the save";
    RecordProperty("killPoints", killed);
}

TEST_F(FailedSaveTest, AClientNumberThatIsNotAPlainNameIsRefused) {
    std::uint16_t rc = 0;
    SaveClient(store, CurrentYear(), "../CLIENT", rc);
    EXPECT_EQ(rc, 5);
    EXPECT_FALSE(fs::exists(root / "CLIENT__._J7"));
    EXPECT_EQ(client.NoClient.str(), "CLIENT1  ");
    ASSERT_EQ(ui->boxes.size(), 1U);
    EXPECT_EQ(ui->boxes[0].text, "Client number refused: ../CLIENT\r\nNo file is read or written.");
}

// A page override is page data: a page whose only content is an override, the last (or only)
// page of its list, must be stored when its stream ends or the next form or person begins.
TEST_F(StoreTest, APageHoldingOnlyAnOverrideComesBack) {
    client.NoClient.Assign("CLIENT1  ");
    AddPage(17, '1', 1).N[1] = R(1);
    Forms& forced = AddPage(17, '1', 1); // the user forced a field of page 2 to zero
    forced.O[1].SetNoElem(40);
    forced.O[1].Cod = 2;
    Forms& alone = AddPage(18, '1', 2); // the only page of its list
    alone.O[1].SetNoElem(7);
    alone.O[1].Cod = 3;
    const auto records = EncodeClientFile(store, {});

    OtherStore b(store);
    DecodeOptions options;
    options.DataCode = false;
    options.PrintCmdT1FromTP1 = false;
    ASSERT_EQ(DecodeClientFile(b.store, records, notes, options), 0);
    const auto pagesOf17 = test::PagesOf(b.pages, 1, 17, '1');
    ASSERT_EQ(pagesOf17.size(), 2U);
    EXPECT_EQ(pagesOf17[1].O[1].NoElem(), 40);
    EXPECT_EQ(pagesOf17[1].O[1].Cod, 2);
    const auto pagesOf18 = test::PagesOf(b.pages, 2, 18, '1');
    ASSERT_EQ(pagesOf18.size(), 1U);
    EXPECT_EQ(pagesOf18[0].O[1].NoElem(), 7);
    EXPECT_EQ(pagesOf18[0].O[1].Cod, 3);
}

} // namespace
} // namespace qv97::store
