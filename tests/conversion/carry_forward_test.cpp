/** @file carry_forward_test.cpp qv97conv as a whole program: last year's client file and this
 * year's model client are written, the program converts, and this year's file is read back. */
#include "support/conversion_run.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv97 {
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

    EXPECT_EQ(RunConversion(), 5);
    EXPECT_FALSE(fs::exists(ThisYearsFile()));
    EXPECT_TRUE(fs::is_empty(root / "97"));
    const std::string err = Stderr();
    EXPECT_NE(err.find("NOTEPAD1.MOD"), std::string::npos) << err;
    EXPECT_NE(err.find("supprimer le fichier de notes"), std::string::npos) << err;
}

} // namespace
} // namespace qv97
