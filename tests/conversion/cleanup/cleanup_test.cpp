/** @file cleanup_test.cpp The clean-up of last year's client: standard texts, pages and notes that
 * are not carried, a deceased spouse or taxpayer, and notes files that cannot be changed. */
#include "conversion/cleanup/cleanup.h"
#include "conversion/cleanup/tab101.h"
#include "messages/error_reporting.h"
#include "multipage/page_store.h"
#include "support/real.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace qv97::conversion {
namespace {

namespace fs = std::filesystem;

using test::R;

class CleanupTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(host / "tmp");
        ctx.store.ExecutePath = host.string();
        ctx.store.SwapFile = host.string() + "\\tmp\\";
        c.AllocateTables();
        c.SelectDeclaration('1');
        c.SetPerson(1);
    }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(host / "tmp" / name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(host / "tmp" / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::set<std::string> Names() {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(host / "tmp")) {
            names.insert(e.path().filename().string());
        }
        return names;
    }

    /// Appends a page whose first number is `mark` to the list of (form, return, person).
    void AddPage(std::uint8_t form, char typDeclar, std::uint8_t person, double mark) {
        const std::uint8_t keptCJ = c.CJ;
        c.SetPerson(person);
        TypFormsPtr first = GetPtrMultiPage(ctx.pages, c, form, typDeclar, true);
        LastPage(first)->Page.N[1] = R(mark);
        c.SetPerson(keptCJ);
    }
    /// The first number of each page of the list of (form, return, person), in order.
    std::vector<double> Pages(std::uint8_t form, char typDeclar, std::uint8_t person) {
        const std::uint8_t keptCJ = c.CJ;
        c.SetPerson(person);
        std::vector<double> marks;
        for (TypFormsPtr p = GetPtrMultiPage(ctx.pages, c, form, typDeclar, false); p != nullptr;
             p = p->Next) {
            marks.push_back(p->Page.N[1].ToDouble());
        }
        c.SetPerson(keptCJ);
        return marks;
    }

    test::TempDir temp{"qv97-clean"};
    const fs::path host = temp.path();
    ConversionContext ctx{std::make_unique<platform::ScriptedUserInterface>()};
    ClientModel& c = ctx.client;
};

using Marks = std::vector<double>;
using NameSet = std::set<std::string>;

TEST_F(CleanupTest, ModelStandardTextsReplaceTheClients) {
    // After the model client's load: its notes, and a parked file of an earlier run.
    Write("NOTEPAD1.MOD", "stale");
    Write("OLD.MOD", "stale");
    Write("NOTEPAD1.NOT", "model notepad");
    Write("freel111.not", "model letter");
    Write("CLIENT1.NOT", "model's own note");
    SwapNotToMod(ctx, '1');
    EXPECT_EQ(Names(), (NameSet{"CLIENT1.NOT", "NOTEPAD1.MOD", "freel111.MOD"}));
    EXPECT_EQ(Read("NOTEPAD1.MOD"), "model notepad");

    // Last year's client's load replaces the notes with the client's.
    fs::remove(host / "tmp" / "CLIENT1.NOT");
    Write("NOTEPAD1.NOT", "client notepad");
    Write("CLIENT1.NOT", "client note");
    Write("0051PAR1.NOT", "client paragraph");
    Write("OTHER.MOD", "not a standard text");
    SwapNotToMod(ctx, '2');
    EXPECT_EQ(Names(), (NameSet{"0051PAR1.NOT", "CLIENT1.NOT", "NOTEPAD1.NOT", "OTHER.MOD",
                                "freel111.NOT"}));
    EXPECT_EQ(Read("NOTEPAD1.NOT"), "model notepad");
    EXPECT_EQ(Read("freel111.NOT"), "model letter");
    EXPECT_EQ(Read("CLIENT1.NOT"), "client note");
    EXPECT_EQ(Read("0051PAR1.NOT"), "client paragraph"); // the model has no copy of it

    SwapNotToMod(ctx, '3'); // any other code does nothing
    EXPECT_EQ(Names().size(), 5u);
}

TEST_F(CleanupTest, EraseMultipageKeepsOnlyTheCarriedFormsAndNoFormNotes) {
    for (const std::uint8_t person : {1, 2}) {
        AddPage(32, '1', person, 1);  // federal, not carried
        AddPage(71, '1', person, 2);  // federal, carried
        AddPage(165, '1', person, 3); // carried in both returns
        AddPage(165, '3', person, 4);
        AddPage(159, '3', person, 9); // Quebec, not carried
        AddPage(63, '3', person, 5);  // Quebec, carried
        AddPage(7, '1', person, 6);   // shared by both returns, carried in neither
        AddPage(8, '3', person, 7);   // shared, carried in both
    }
    AddPage(43, '1', 1, 8); // joint form, carried
    Write("123ABCDE.NOT", "");
    Write("412XXXXX.NOT", "");
    Write("12ABCDEF.NOT", "");
    Write("123ABCD.NOT", "");
    Write("NOTEPAD1.NOT", "");
    c.SetPerson(2);

    EraseMultipage(ctx);
    for (const std::uint8_t person : {1, 2}) {
        SCOPED_TRACE(person);
        EXPECT_EQ(Pages(32, '1', person), Marks{});
        EXPECT_EQ(Pages(71, '1', person), Marks{2});
        EXPECT_EQ(Pages(165, '1', person), Marks{3});
        EXPECT_EQ(Pages(165, '3', person), Marks{4});
        EXPECT_EQ(Pages(195, '3', person), Marks{4}); // the same pages
        EXPECT_EQ(Pages(159, '3', person), Marks{});
        EXPECT_EQ(Pages(63, '3', person), Marks{5});
        EXPECT_EQ(Pages(7, '3', person), Marks{});
        EXPECT_EQ(Pages(8, '1', person), Marks{7});
    }
    EXPECT_EQ(Pages(43, '1', 2), Marks{8});
    EXPECT_EQ(Names(), (NameSet{"12ABCDEF.NOT", "123ABCD.NOT", "NOTEPAD1.NOT"}));
    EXPECT_EQ(c.TypDeclar, '3');
    EXPECT_EQ(c.CJ, 1);
    EXPECT_EQ(c.SP, 2);
    EXPECT_EQ(c.N, c.NT1.get()); // the tables stay the federal ones
}

/// Last year's federal values of a couple in which the spouse has died.
class DeceasedSpouseTest : public CleanupTest {
protected:
    void SetUp() override {
        CleanupTest::SetUp();
        TableNumerique& N = *c.N;
        N[2][2708] = R(50);  // row 1, column 1: the spouse's share
        N[1][2709] = R(500); // column 3, the taxpayer's amount
        N[2][2258] = R(25);  // column 5
        N[1][2807] = R(1);   // row 10, column 1
        N[1][1] = R(2);
        N[1][1000] = R(1);
        N[1][2816] = R(7);
        N[1][2013] = R(7);
        N[1][4000] = R(12);
        N[2][4000] = R(13);
        N[2][5261] = R(14);
        (*c.A)[1][563].Assign("spouse's name");
        (*c.A)[1][2].Assign("Tremblay");
        (*c.A)[2][2].Assign("Gagnon");
        TableOveride& over = *c.TableOver;
        over[10] = override_code::kSpouse;
        over[11] = override_code::kBoth;
        over[12] = override_code::kTaxpayer;
        AddPage(71, '1', 1, 1);
        AddPage(71, '1', 2, 2);
        AddPage(43, '1', 2, 3); // joint
        AddPage(180, '1', 1, 4);
        Write("IMPRLA1B.NOT", "taxpayer");
        Write("IMPRLA2B.NOT", "spouse");
        c.SetPerson(2);
    }
};

TEST_F(DeceasedSpouseTest, SpouseIsErasedAndTheTaxpayerIsWidowed) {
    DetruitDonnee(ctx);
    const TableNumerique& N = *c.N;
    EXPECT_EQ(N[1][2708], R(100)); // inherited where either person had a value
    EXPECT_TRUE(N[1][2709].IsZero());
    EXPECT_EQ(N[1][2258], R(100));
    EXPECT_EQ(N[1][2807], R(100));
    EXPECT_TRUE(N[1][2719].IsZero()); // neither had one
    EXPECT_EQ(N[1][1], R(3));
    for (const int field : {1000, 2816, 2817, 2012, 2013}) {
        EXPECT_TRUE(N[1][field].IsZero()) << field;
    }
    EXPECT_EQ(N[1][4000], R(12));
    EXPECT_TRUE((*c.A)[1][563].empty());
    EXPECT_EQ((*c.A)[1][2].view(), "Tremblay");
    for (int f = 1; f <= kNumericFields; ++f) {
        ASSERT_TRUE(N[2][f].IsZero()) << f;
    }
    TypAlpha blank;
    blank.Clear();
    for (int f = 1; f <= kAlphaFields; ++f) {
        ASSERT_EQ((*c.A)[2][f].len, 0) << f;
        ASSERT_EQ((*c.A)[2][f].chars, blank.chars) << f;
    }
    EXPECT_EQ((*c.TableOver)[10], override_code::kNone);
    EXPECT_EQ((*c.TableOver)[11], override_code::kTaxpayer);
    EXPECT_EQ((*c.TableOver)[12], override_code::kTaxpayer);
    EXPECT_TRUE(ctx.federal.Veuf);
    EXPECT_EQ(Pages(71, '1', 2), Marks{});
    EXPECT_EQ(Pages(71, '1', 1), Marks{1});
    EXPECT_EQ(Pages(43, '1', 1), Marks{3}); // joint forms are left alone
    EXPECT_EQ(Pages(180, '1', 1), Marks{4});
    EXPECT_EQ(Names(), NameSet{"IMPRLA1B.NOT"});
}

TEST_F(DeceasedSpouseTest, FederalPassOfAClientWithAQuebecReturnLeavesTheNotes) {
    c.Param[10] = 'J';
    DetruitDonnee(ctx);
    EXPECT_EQ(Names(), (NameSet{"IMPRLA1B.NOT", "IMPRLA2B.NOT"}));
    c.SelectDeclaration('3'); // the Quebec pass deletes them
    DetruitDonnee(ctx);
    EXPECT_EQ(Names(), NameSet{"IMPRLA1B.NOT"});
}

TEST_F(DeceasedSpouseTest, QuebecReturnHasNoInheritanceNorWidowing) {
    c.SelectDeclaration('3');
    (*c.N)[1][1] = R(2);
    (*c.N)[2][1] = R(2);
    (*c.N)[2][2708] = R(50);
    (*c.TableOver)[20] = override_code::kSpouse;
    (*c.TableOver)[21] = override_code::kBoth;
    AddPage(71, '3', 2, 9);
    DetruitDonnee(ctx);
    EXPECT_EQ((*c.N)[1][1], R(2));
    EXPECT_TRUE((*c.N)[1][2708].IsZero());
    EXPECT_TRUE((*c.N)[2][1].IsZero());
    EXPECT_FALSE(ctx.federal.Veuf);
    EXPECT_EQ((*c.TableOver)[20], override_code::kNone);
    EXPECT_EQ((*c.TableOver)[21], override_code::kTaxpayer);
    EXPECT_EQ(Pages(71, '3', 2), Marks{});
    EXPECT_EQ(Pages(71, '1', 2), Marks{2}); // the federal return's pages are its own
}

TEST_F(DeceasedSpouseTest, DeceasedTaxpayerIsReplacedByTheSpouse) {
    c.SetPerson(1);
    AddPage(71, '1', 2, 5);
    AddPage(71, '1', 2, 6); // the spouse's list: pages 2, 5, 6
    AddPage(180, '1', 2, 7);
    Write("012ABCDE.NOT", "taxpayer's form note");
    Write("312ABCDE.NOT", "spouse's form note");
    Write("599XXXXX.NOT", "spouse's form note 2");
    Write("612XXXXX.NOT", "out of range");

    DetruitDonnee(ctx);
    SwitchConjointDsContrib(ctx);
    const TableNumerique& N = *c.N;
    EXPECT_EQ(N[1][4000], R(13));
    EXPECT_EQ(N[1][5261], R(14));
    EXPECT_EQ(N[1][2708], R(100)); // the spouse inherited, then took the taxpayer's place
    EXPECT_EQ(N[1][1], R(3));
    EXPECT_EQ((*c.A)[1][2].view(), "Gagnon");
    EXPECT_EQ(N[2][4000], R(13)); // the spouse's own row is left to the pass
    // Spouse-only and joint overrides are the taxpayer's; the taxpayer's own ones are gone.
    EXPECT_EQ((*c.TableOver)[10], override_code::kTaxpayer);
    EXPECT_EQ((*c.TableOver)[11], override_code::kTaxpayer);
    EXPECT_EQ((*c.TableOver)[12], override_code::kNone);
    EXPECT_EQ(Pages(71, '1', 1), (Marks{2, 5, 6}));
    EXPECT_EQ(Pages(71, '1', 2), Marks{});
    EXPECT_EQ(Pages(180, '1', 1), (Marks{4, 7})); // joint: neither erased nor moved
    EXPECT_EQ(Names(), (NameSet{"012ABCDE.NOT", "299XXXXX.NOT", "612XXXXX.NOT", "IMPRLA1B.NOT"}));
    EXPECT_EQ(Read("IMPRLA1B.NOT"), "spouse");
    EXPECT_EQ(Read("012ABCDE.NOT"), "spouse's form note");
    EXPECT_EQ(c.CJ, 2);
    EXPECT_EQ(c.SP, 1);
}

TEST_F(CleanupTest, SurvivorKeepsTheSharedPagesMovedInTheQuebecPass) {
    c.Param[10] = 'J';
    AddPage(8, '1', 1, 1); // form 8: one list per person for both returns
    AddPage(8, '1', 2, 2);
    AddPage(71, '1', 2, 3);
    AddPage(71, '3', 2, 4);
    for (const char typDeclar : {'3', '1'}) {
        c.SelectDeclaration(typDeclar);
        c.SetPerson(1);
        DetruitDonnee(ctx);
        SwitchConjointDsContrib(ctx);
    }
    EXPECT_EQ(Pages(8, '1', 1), Marks{2});
    EXPECT_EQ(Pages(8, '3', 2), Marks{});
    EXPECT_EQ(Pages(71, '1', 1), Marks{3});
    EXPECT_EQ(Pages(71, '3', 1), Marks{4});
}

TEST_F(CleanupTest, NotesFileThatCannotBeDeletedEndsTheConversion) {
    fs::create_directory(host / "tmp" / "IMPRLA2B.NOT"); // an entry Erase cannot remove
    c.SetPerson(2);
    try {
        DetruitDonnee(ctx);
        FAIL() << "no error";
    } catch (const NotesFileError& e) {
        EXPECT_EQ(e.operation, NotesOperation::Delete);
        EXPECT_EQ(fs::path(e.path).filename(), "IMPRLA2B.NOT");
        EXPECT_EQ(e.status, platform::status::kAccessDenied);
        ctx.rep.Language = 'F';
        ReportNotesFileError(e, ctx.rep, "123");
        auto& ui = static_cast<platform::ScriptedUserInterface&>(*ctx.sys.ui);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].caption, "Vardonne");
        EXPECT_NE(ui.boxes[0].text.find("supprimer le fichier de notes"), std::string::npos);
        EXPECT_NE(ui.boxes[0].text.find("IMPRLA2B.NOT"), std::string::npos);
        EXPECT_NE(ui.boxes[0].text.find(messages::ErrorMessage(5, 'F')), std::string::npos);
    }
}

TEST_F(CleanupTest, NotesFileThatCannotBeRenamedEndsTheConversion) {
#ifdef _WIN32
    GTEST_SKIP() << "two names that differ only by case cannot both exist on Windows";
#endif
    // Two copies differing only by case: the second cannot take the name the first took.
    Write("NOTEPAD1.NOT", "one");
    Write("notepad1.not", "two");
    try {
        SwapNotToMod(ctx, '1');
        FAIL() << "no error";
    } catch (const NotesFileError& e) {
        EXPECT_EQ(e.operation, NotesOperation::Rename);
        EXPECT_EQ(fs::path(e.path).filename(), "notepad1.not");
        EXPECT_EQ(e.target, "notepad1.MOD");
        EXPECT_NE(e.status, 0);
        ReportNotesFileError(e, ctx.rep, "123");
        auto& ui = static_cast<platform::ScriptedUserInterface&>(*ctx.sys.ui);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].caption, "Tavrel");
        EXPECT_NE(ui.boxes[0].text.find("Cannot rename the notes file "), std::string::npos);
        EXPECT_NE(ui.boxes[0].text.find("client 123 stopped: nothing was saved"),
                  std::string::npos);
    }
}

} // namespace
} // namespace qv97::conversion
