/** @file carry_forward_test.cpp qv97conv as a whole program: last year's client file and this
 * year's model client are written, the program converts, and this year's file is read back. */
#include "support/conversion_run.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv97::conversion {
namespace {

namespace fs = std::filesystem;
using test::ClientBuilder;
using test::Converted;
using test::kClient;
using test::kModelValue;
using test::R;

class CarryForwardTest : public test::ConversionRun {};

TEST_F(CarryForwardTest, ValuesReachThisYearsFieldsAndMarkTheirForms) {
    ClientBuilder& last = LastYear('A', 'J');
    TableNumerique& N = last.T1();
    N[1][1561] = R(1200.5); // form 15: 1561 -> 1560
    N[1][508] = R(5);       // form 29 holds only a field that never marks it
    N[1][385] = R(4);       // form 41 likewise
    N[1][218] = R(1);       // form 77 applies to the taxpayer
    N[1][4107] = R(3);      // form 119: 4107 -> 4100, never marks
    N[1][1591] = R(42);     // form 89: 1591 -> 72
    N[1][6] = R(0);
    N[1][9] = R(123);  // no row carries field 9: this year's model value stands
    N[2][1564] = R(7); // the spouse: form 15, 1564 -> 1563
    N[2][218] = R(2);  // form 77 does not apply to the spouse
    last.AlphaT1()[1][448].Assign("Montr\xE9"
                                  "al"); // form 101: 448 -> 3
    last.Tp1()[1][3166] = R(40);         // Quebec form 119: 3166 -> 3161
    last.Page(71, '1', 1, 71);           // carried
    last.Page(32, '1', 1, 32);           // not carried
    last.Note("NOTEPAD1.NOT", "client notepad");
    last.Note("CLIENT1.NOT", "client note");
    last.Note("123ABCDE.NOT", "a note attached to form 123");

    Converted out;
    ASSERT_NO_FATAL_FAILURE(Convert(out));

    EXPECT_EQ(out.T1(1, 1560), 1200.5);
    EXPECT_TRUE(out.Flag(15));
    EXPECT_EQ(out.T1(1, 508), 5);
    EXPECT_FALSE(out.Flag(29));
    EXPECT_EQ(out.T1(1, 385), 4);
    EXPECT_FALSE(out.Flag(41));
    EXPECT_EQ(out.T1(1, 2843), 0); // carried as a zero over the model's value
    EXPECT_EQ(out.T1(1, 4100), 3);
    EXPECT_FALSE(out.Flag(119));
    EXPECT_EQ(out.T1(1, 72), 42);
    EXPECT_TRUE(out.Flag(89));
    EXPECT_EQ(out.T1(1, 218), 1);
    EXPECT_TRUE(out.Flag(77));
    EXPECT_EQ(out.T1(1, 6), 1);
    EXPECT_EQ(out.T1(1, 9), kModelValue);
    EXPECT_EQ((*out.r.client.AT1)[1][3].view(), "Montr\xE9"
                                                "al");
    EXPECT_TRUE(out.Flag(101));

    EXPECT_EQ(out.T1(2, 1563), 7);
    EXPECT_EQ(out.T1(2, 1560), 0);
    EXPECT_TRUE(out.Flag(15, 2));
    EXPECT_EQ(out.T1(2, 218), 2);
    EXPECT_FALSE(out.Flag(77, 2));
    EXPECT_EQ(out.T1(2, 6), 1);

    EXPECT_EQ(out.Tp1(1, 3161), 40);
    EXPECT_TRUE(out.FlagTp1(119));
    EXPECT_FALSE(out.FlagTp1(119, 2));
    EXPECT_EQ(out.Tp1(2, 3161), 0);

    EXPECT_EQ(out.Pages(71, '1', 1), std::vector<double>{71});
    EXPECT_EQ(out.Pages(32, '1', 1), std::vector<double>{});
    EXPECT_EQ(out.notes["NOTEPAD1.NOT"], "model notepad");
    EXPECT_EQ(out.notes["FREEL111.NOT"], "model letter");
    EXPECT_EQ(out.notes["CLIENT1.NOT"], "client note");
    EXPECT_EQ(out.notes.count("123ABCDE.NOT"), 0u);
}

TEST_F(CarryForwardTest, DeceasedSpouseLeavesTheTaxpayerWidowed) {
    ClientBuilder& last = LastYear('A', ' ');
    TableNumerique& N = last.T1();
    N[2][49] = R(19960704); // the spouse died last year
    N[1][1] = R(2);
    N[2][2708] = R(50); // the spouse's share of a property
    N[1][1561] = R(10);
    N[2][1564] = R(20);
    last.Page(71, '1', 2, 72);
    last.Note("IMPRLA1B.NOT", "taxpayer");
    last.Note("IMPRLA2B.NOT", "spouse");

    Converted out;
    ASSERT_NO_FATAL_FAILURE(Convert(out));
    EXPECT_EQ(out.T1(1, 1), 3); // widowed
    EXPECT_EQ(out.T1(1, 2708), 100);
    EXPECT_EQ(out.T1(1, 1560), 10);
    // Only the taxpayer is converted: the spouse holds this year's model.
    EXPECT_EQ(out.T1(2, 1563), kModelValue);
    EXPECT_EQ(out.T1(2, 6), 0);
    EXPECT_FALSE(out.Flag(15, 2));
    EXPECT_EQ(out.Pages(71, '1', 2), std::vector<double>{});
    EXPECT_EQ(out.notes.count("IMPRLA1B.NOT"), 1u);
    EXPECT_EQ(out.notes.count("IMPRLA2B.NOT"), 0u);
}

TEST_F(CarryForwardTest, SpouseOfADeceasedTaxpayerTakesTheTaxpayersPlace) {
    ClientBuilder& last = LastYear('A', 'J');
    last.T1()[1][49] = R(19960704);
    last.Tp1()[1][659] = R(19960704);
    last.T1()[1][1561] = R(10);
    last.T1()[2][1561] = R(20);
    last.T1()[2][1564] = R(21);
    last.Tp1()[2][3166] = R(30);
    last.Page(71, '1', 1, 1);
    last.Page(71, '1', 2, 2);
    last.Page(71, '1', 2, 3);
    last.Page(8, '1', 2, 8); // a form whose pages both returns share
    last.Note("IMPRLA1B.NOT", "taxpayer");
    last.Note("IMPRLA2B.NOT", "spouse");

    Converted out;
    ASSERT_NO_FATAL_FAILURE(Convert(out));
    EXPECT_EQ(out.T1(1, 1560), 20);
    EXPECT_EQ(out.T1(1, 1563), 21);
    EXPECT_EQ(out.T1(1, 1), 3);
    EXPECT_EQ(out.Tp1(1, 3161), 30);
    EXPECT_TRUE(out.FlagTp1(119));
    EXPECT_EQ(out.T1(2, 1560), kModelValue);
    EXPECT_EQ(out.Pages(71, '1', 1), (std::vector<double>{2, 3}));
    EXPECT_EQ(out.Pages(71, '1', 2), std::vector<double>{});
    EXPECT_EQ(out.Pages(8, '1', 1), std::vector<double>{8});
    EXPECT_EQ(out.notes["IMPRLA1B.NOT"], "spouse");
    EXPECT_EQ(out.notes.count("IMPRLA2B.NOT"), 0u);
}

TEST_F(CarryForwardTest, BothDeceasedConvertsOnePerson) {
    ClientBuilder& last = LastYear('A', ' ');
    last.T1()[1][49] = R(19960301);
    last.T1()[2][49] = R(19960704);
    last.T1()[1][1561] = R(10);
    last.T1()[1][2708] = R(40);

    Converted out;
    ASSERT_NO_FATAL_FAILURE(Convert(out));
    EXPECT_EQ(out.T1(1, 1560), 0); // the taxpayer's own values are erased
    EXPECT_EQ(out.T1(1, 2708), 100);
    EXPECT_EQ(out.T1(1, 1), 3);
    EXPECT_EQ(out.T1(1, 6), 1);
    EXPECT_EQ(out.T1(2, 6), 0);
}

TEST_F(CarryForwardTest, NotesFileThatCannotBeDeletedStopsWithoutSaving) {
    ClientBuilder& last = LastYear('F', ' ');
    last.T1()[1][1561] = R(10);
    last.Save(root / "96", kClient, true);
    // A parked standard text that cannot be removed.
    fs::create_directory(root / "host" / "tmp" / "NOTEPAD1.MOD");

    EXPECT_EQ(RunConversion(), 7);
    EXPECT_FALSE(fs::exists(ThisYearsFile()));
    EXPECT_TRUE(fs::is_empty(root / "97"));
    const std::string err = Stderr();
    EXPECT_NE(err.find("NOTEPAD1.MOD"), std::string::npos) << err;
    EXPECT_NE(err.find("supprimer le fichier de notes"), std::string::npos) << err;
}

TEST_F(CarryForwardTest, FederalPagesAreRebuiltForThisYearAndThoseThatEndedDropped) {
    ClientBuilder& last = LastYear('A', ' ');
    // A statement whose period kept its dates (code 5), and one that ended on a code 3 without
    // its T1139 column.
    Forms& kept = last.NewPage(71, '1', 1);
    kept.N[5] = R(5);
    kept.N[3] = R(19960315);
    kept.N[4] = R(19970314);
    kept.N[53] = R(1200.5);
    kept.N[1] = R(8); // a field the statement no longer has
    kept.A[4].Assign("Plomberie");
    kept.O[1].SetNoElem(53);
    kept.O[1].Cod = 2;
    last.NewPage(71, '1', 1).N[5] = R(3);
    // Form 44 with every page closed, a form 165 of one page, a form 8 left empty.
    last.NewPage(44, '1', 1).N[117] = R(1);
    last.NewPage(165, '1', 1).N[61] = R(1);
    last.NewPage(8, '1', 2).N[1] = R(4);
    // Form 103 of the spouse: each page keeps its field 3.
    for (int i = 1; i <= 3; ++i) {
        last.NewPage(103, '1', 2).N[3] = R(i);
    }

    Converted out;
    ASSERT_NO_FATAL_FAILURE(Convert(out));
    const std::vector<Forms> statements = out.PagesOf(71, '1', 1);
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0].N[5].ToDouble(), 2);
    EXPECT_EQ(statements[0].N[3].ToDouble(), 19960315);
    EXPECT_EQ(statements[0].N[4].ToDouble(), 19970314);
    EXPECT_EQ(statements[0].N[53].ToDouble(), 1200.5);
    EXPECT_EQ(statements[0].N[208].ToDouble(), 2);
    EXPECT_TRUE(statements[0].N[1].IsZero());
    EXPECT_EQ(statements[0].A[4].view(), "Plomberie");
    EXPECT_EQ(statements[0].O[1].NoElem(), 0); // no forced field is carried
    EXPECT_TRUE(out.Flag(71));
    EXPECT_TRUE(out.PagesOf(44, '1', 1).empty());
    EXPECT_FALSE(out.Flag(44));
    EXPECT_TRUE(out.PagesOf(165, '1', 1).empty());
    EXPECT_FALSE(out.Flag(165));
    const std::vector<Forms> form8 = out.PagesOf(8, '1', 2);
    ASSERT_EQ(form8.size(), 1u);
    EXPECT_EQ(form8[0].A[1].view(), " ");
    EXPECT_TRUE(form8[0].N[1].IsZero());
    EXPECT_TRUE(out.Flag(8, 2));
    const std::vector<Forms> form103 = out.PagesOf(103, '1', 2);
    ASSERT_EQ(form103.size(), 3u);
    EXPECT_EQ(form103[0].N[3].ToDouble(), 1);
    EXPECT_EQ(form103[2].N[3].ToDouble(), 3);
}

TEST_F(CarryForwardTest, QuebecStatementPagesAreFilteredAndForm63Rebuilt) {
    ClientBuilder& last = LastYear('A', 'J');
    // A Quebec statement page whose Quebec flag is set without an amount (and field 1372 is 0)
    // is dropped; the other is kept as it was, forced field included.
    last.NewPage(72, '3', 1).N[372] = R(1);
    Forms& kept = last.NewPage(72, '3', 1);
    kept.N[60] = R(75);
    kept.N[1] = R(3);
    kept.O[1].SetNoElem(60);
    kept.O[1].Cod = 2;
    // Form 63 lives in the Quebec list and is rebuilt by the federal pass: its second row moves
    // up, the first being closed.
    Forms& form63 = last.NewPage(63, '3', 1);
    form63.A[1].Assign("closed");
    form63.N[85] = R(1);
    form63.A[2].Assign("open");
    form63.N[81] = R(12);
    form63.N[24] = R(10);
    form63.N[29] = R(2.5);

    Converted out;
    ASSERT_NO_FATAL_FAILURE(Convert(out));
    const std::vector<Forms> statements = out.PagesOf(72, '3', 1);
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0].N[60].ToDouble(), 75);
    EXPECT_EQ(statements[0].N[1].ToDouble(), 3);
    EXPECT_TRUE(statements[0].N[208].IsZero()); // not rebuilt in the Quebec pass
    EXPECT_EQ(statements[0].O[1].NoElem(), 60);
    EXPECT_EQ(statements[0].O[1].Cod, 2);
    const std::vector<Forms> rows = out.PagesOf(63, '3', 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].A[1].view(), "open");
    EXPECT_EQ(rows[0].N[80].ToDouble(), 12);
    EXPECT_EQ(rows[0].N[23].ToDouble(), 12.5);
    EXPECT_TRUE(rows[0].A[2].empty());
    EXPECT_TRUE(out.Flag(63));
}

/// Slot k of the first page of a form in this year's file, or -1 when the form has no pages.
double FirstPageSlot(Converted& out, std::uint8_t form, int k, std::uint8_t person = 1) {
    const std::vector<Forms> pages = out.PagesOf(form, '1', person);
    return pages.empty() ? -1 : pages.front().N[k].ToDouble();
}

TEST_F(CarryForwardTest, FederalRulesMoveDatesRecodeAndFoldLastYearsForms) {
    ClientBuilder& last = LastYear('A', 'J');
    const auto newPage = [&last](std::uint8_t form) -> Forms& {
        return last.NewPage(form, '1', 1);
    };
    TableNumerique& N = last.T1();
    N[1][3445] = R(290296); // 29 February 1996: a year on is the 28th
    N[1][727] = R(2);       // marital status 2 is 1 this year
    N[1][1062] = R(500);    // a balance of which 120 was used
    N[1][1055] = R(120);
    // The reserves of T1139 form 216 go into the first page of statement form 71.
    Forms& statement = newPage(71);
    statement.N[5] = R(1);
    Forms& t1139 = newPage(216);
    t1139.N[129] = R(1000);
    t1139.N[194] = R(250);
    t1139.N[84] = R(300);
    t1139.N[96] = R(20);
    t1139.N[47] = R(4000);
    newPage(220).N[29] = R(5);
    // The couple's gifts: the filled rows close up from row 19.
    Forms& gifts = newPage(182);
    gifts.A[25].Assign("Centraide");
    gifts.N[99 + 25] = R(150);

    Converted out;
    ASSERT_NO_FATAL_FAILURE(Convert(out));
    EXPECT_EQ(out.T1(1, 3445), 280297);
    EXPECT_TRUE(out.Flag(46));
    EXPECT_EQ(out.T1(1, 727), 1);
    EXPECT_EQ(out.T1(1, 1061), 380);
    EXPECT_TRUE(out.Flag(21));
    EXPECT_EQ(FirstPageSlot(out, 71, 220), 1250);
    EXPECT_EQ(FirstPageSlot(out, 71, 340), 320);
    EXPECT_EQ(FirstPageSlot(out, 71, 345), 4000);
    EXPECT_EQ(FirstPageSlot(out, 216, 129), -1);
    EXPECT_EQ(out.T1(1, 4753), 1);
    EXPECT_EQ(FirstPageSlot(out, 220, 29), -1);
    EXPECT_EQ(FirstPageSlot(out, 182, 118), 150);
    out.r.client.SetPerson(1);
    EXPECT_EQ(GetPtrMultiPage(out.r.pages, out.r.client, 182, '1', false)->Page.A[19].view(),
              "Centraide");
    EXPECT_TRUE(out.Flag(182, 1));
    EXPECT_TRUE(out.Flag(182, 2));
}

TEST_F(CarryForwardTest, ProductsEditionSplitsTheAddressIntoCivicNumberAndStreet) {
    ClientBuilder& last = LastYear('F', ProductCodeFromEnvironment());
    last.AlphaT1()[1][3].Assign("  1234 Rue Principale ");
    last.T1()[1][4133] = R(8);
    last.T1()[1][3637] = R(42); // without a Quebec return it becomes field 2092

    Converted out;
    ASSERT_NO_FATAL_FAILURE(Convert(out));
    EXPECT_EQ((*out.r.client.AT1)[1][447].view(), "1234");
    EXPECT_EQ((*out.r.client.AT1)[1][3].view(), "Rue Principale");
    EXPECT_EQ(out.T1(1, 4133), 8);
    EXPECT_EQ(out.T1(1, 2092), 42);
    EXPECT_TRUE(out.Flag(64));
}

} // namespace
} // namespace qv97::conversion
