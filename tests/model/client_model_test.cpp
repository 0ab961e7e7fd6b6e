/** @file client_model_test.cpp Table sizes, the current-return selection and the clearing
 * operations of the client model. */
#include "model/client_model.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace qv97::model {
namespace {

// Checks a ClientModel whose tables the fixture allocates before each test: which set of tables
// the pointers N, A and TableOver follow, and which tables each clearing function empties. Tests
// of clearing first put non-zero data in place, so that a function which does nothing fails. Rows
// and columns are counted from 1, and the cells used lie at both ends of a table. The last two
// tests do without the fixture: one reads Param positions on a model without tables, the other
// copies tables through SparseTable and compares them byte for byte.
class ClientModelTest : public ::testing::Test {
protected:
    void SetUp() override { c.AllocateTables(); }

    /// Puts something non-zero into every table so that a clearing operation has work to do.
    void Dirty() {
        // The first cell of row 1 and the last cell of row 2 are set, so a clearing loop that
        // starts late or stops early leaves one of them behind.
        for (auto* n : {c.NT1.get(), c.NTp1.get()}) {
            (*n)[1][1] = Real48::FromDouble(1);
            (*n)[2][kNumericFields] = Real48::FromDouble(2);
        }
        for (auto* a : {c.AT1.get(), c.ATp1.get()}) {
            (*a)[1][1].Assign("Tremblay");
            (*a)[2][kAlphaFields].Assign("Gagnon");
        }
        (*c.TableOverT1)[508] = override_code::kTaxpayer;
        (*c.TableOverTp1)[659] = override_code::kSpouse;
        for (auto* f : {c.TabInput.get(), c.TabInputTp1.get(), c.TabF9.get(), c.TabF9Tp1.get()}) {
            (*f)[1][1] = true;
            (*f)[2][kFormNumbers] = true;
        }
        // InitTabOver has to bring this count back to 0, which only shows if it starts at
        // something else.
        c.NbTrans = 7;
    }

    ClientModel c;
};

TEST_F(ClientModelTest, AllocatedClientIsClearedAndFederal) {
    EXPECT_EQ(c.N, c.NT1.get());
    EXPECT_EQ(c.A, c.AT1.get());
    EXPECT_EQ(c.TableOver, c.TableOverT1.get());
    // ASSERT ends the test at the first wrong cell instead of reporting thousands of them.
    for (int p = 1; p <= kPersons; ++p) {
        for (int f = 1; f <= kNumericFields; ++f) {
            ASSERT_TRUE((*c.NT1)[p][f].IsZero());
            ASSERT_TRUE((*c.NTp1)[p][f].IsZero());
        }
        for (int f = 1; f <= kAlphaFields; ++f) {
            ASSERT_TRUE((*c.AT1)[p][f].empty());
        }
        for (int form = 1; form <= kFormNumbers; ++form) {
            ASSERT_FALSE((*c.TabInput)[p][form]);
        }
    }
    for (int s = 1; s <= kTransferSelections; ++s) {
        EXPECT_EQ((*c.TransSel)[s].cj, 0);
    }
}

TEST_F(ClientModelTest, SelectingAReturnSwitchesAllThreeTables) {
    c.SelectDeclaration('3');
    EXPECT_EQ(c.TypDeclar, '3');
    EXPECT_EQ(c.N, c.NTp1.get());
    EXPECT_EQ(c.A, c.ATp1.get());
    EXPECT_EQ(c.TableOver, c.TableOverTp1.get());

    c.SelectDeclaration('1');
    (*c.N)[1][100] = Real48::FromDouble(42);
    // The value written through N is read back from NT1 itself, so N points at the table and not
    // at a copy, and the other return stays untouched.
    EXPECT_EQ((*c.NT1)[1][100].ToDouble(), 42);
    EXPECT_TRUE((*c.NTp1)[1][100].IsZero());

    // Another code changes TypDeclar but leaves the tables where they were.
    c.SelectDeclaration('7');
    // '1' was the last code that moved the pointers, so after '7' they must still lead to the
    // first return's tables.
    EXPECT_EQ(c.N, c.NT1.get());
    EXPECT_EQ(c.TableOver, c.TableOverT1.get());
}

TEST_F(ClientModelTest, ClearingOperationsClearExactlyTheirTables) {
    Dirty();
    InitTabNum(c);
    EXPECT_TRUE((*c.NT1)[1][1].IsZero());
    EXPECT_TRUE((*c.NTp1)[2][kNumericFields].IsZero());
    EXPECT_EQ((*c.AT1)[1][1].view(), "Tremblay"); // texts are another operation's

    InitTabAlpha(c);
    EXPECT_TRUE((*c.AT1)[1][1].empty());
    EXPECT_TRUE((*c.ATp1)[2][kAlphaFields].empty());
    // A cleared text has blank characters as well as length 0; checking the length alone would let
    // "Gagnon" stay behind it.
    EXPECT_EQ((*c.ATp1)[2][kAlphaFields].chars[0], ' ');

    InitTabInput(c);
    EXPECT_FALSE((*c.TabInput)[1][1]);
    EXPECT_FALSE((*c.TabInputTp1)[2][kFormNumbers]);
    // Still true from Dirty: the F9 flags have a clearing function of their own.
    EXPECT_TRUE((*c.TabF9)[1][1]);

    InitTabF9(c);
    EXPECT_FALSE((*c.TabF9)[1][1]);
    EXPECT_FALSE((*c.TabF9Tp1)[2][kFormNumbers]);
}

TEST_F(ClientModelTest, InitTabOverLeavesQuebecOverridesWithoutAQuebecReturn) {
    // Dirty runs again in each pass because InitTabOver has cleared what the pass before set. With
    // ' ' and 'M' the override at 659 must survive, with 'J' it must go, while the one at 508 goes
    // in all three.
    for (char edition : {' ', 'M', 'J'}) {
        Dirty();
        // Index 10 counts from 0 and is the position that ParamAt(11) reads.
        c.Param[10] = edition;
        InitTabOver(c);
        EXPECT_EQ((*c.TableOverT1)[508], 0) << edition;
        EXPECT_EQ((*c.TableOverTp1)[659], edition == 'J' ? 0 : override_code::kSpouse) << edition;
        EXPECT_EQ(c.NbTrans, 0);
    }
}

TEST_F(ClientModelTest, InitTableTransfertKeepsTheSelectionsOnRequest) {
    auto& sel = (*c.TransSel)[124];
    // The fields are given in the order AltQPressed, cj, NoPage, NoForm, NoElem, Valeur, each with
    // a different value, so that a mix-up between them would show.
    const auto fill = [&] { sel = TypTransfert{true, 2, 3, 71, 4321, Real48::FromDouble(12.5)}; };
    fill();
    InitTableTransfert(c, true);
    // Even when the selections are kept, the pressed flag is dropped.
    EXPECT_FALSE(sel.AltQPressed);
    EXPECT_EQ(sel.cj, 2);
    EXPECT_EQ(sel.NoPage, 3);
    EXPECT_EQ(sel.NoForm, 71);
    EXPECT_EQ(sel.NoElem, 4321);
    EXPECT_EQ(sel.Valeur.ToDouble(), 12.5);

    fill();
    InitTableTransfert(c, false);
    EXPECT_FALSE(sel.AltQPressed);
    EXPECT_EQ(sel.cj, 0);
    EXPECT_EQ(sel.NoPage, 0);
    EXPECT_EQ(sel.NoForm, 0);
    EXPECT_EQ(sel.NoElem, 0);
    EXPECT_TRUE(sel.Valeur.IsZero());
}

TEST_F(ClientModelTest, SetPersonKeepsTheOtherPerson) {
    c.SetPerson(2);
    EXPECT_EQ(c.SP, 1);
    c.SetPerson(1);
    EXPECT_EQ(c.SP, 2);
}

TEST(ClientModelParam, PositionsAreOneBasedAndBlankPastTheEnd) {
    ClientModel c;
    c.Param = "1234567F9YJ";
    EXPECT_EQ(c.ParamAt(8), 'F');
    EXPECT_EQ(c.ParamAt(11), 'J');
    EXPECT_TRUE(c.HasQuebecReturn());
    EXPECT_EQ(c.ParamAt(41), ' ');
    // Position 0 lies before the first character and is answered with a blank, just as a position
    // past the end is.
    EXPECT_EQ(c.ParamAt(0), ' ');
}

TEST(SparseTable, GivesBackTheTableCopiedByteForByte) {
    // Values and texts in both rows and at both ends, and cells that read as empty but whose
    // bytes are not a cleared cell's: a zero with a stray mantissa, a text of length 0 with
    // letters after it. Every one of them must come back.
    auto numeric = std::make_unique<TableNumerique>();
    auto alpha = std::make_unique<TableAlpha>();
    ClearTable(*numeric);
    ClearTable(*alpha);
    (*numeric)[1][1] = Real48::FromDouble(1997);
    (*numeric)[2][kNumericFields] = Real48::FromDouble(-0.01);
    (*numeric)[1][508] = Real48{{0, 0xFF, 0, 0, 0, 0x80}};
    (*numeric)[2][9] = TransZero;
    (*alpha)[1][1].Assign("Tremblay");
    (*alpha)[2][kAlphaFields].Assign("Gagnon");
    (*alpha)[2][3].chars[5] = 'x';

    const SparseTable<TableNumerique> numericCopy(*numeric);
    const SparseTable<TableAlpha> alphaCopy(*alpha);
    // Only cells whose bytes differ from a cleared cell's are held: four numbers, the odd zero
    // among them, and three texts, one of them of length 0.
    EXPECT_EQ(numericCopy.size(), 4U);
    EXPECT_EQ(alphaCopy.size(), 3U);

    // Written over tables that held other things and were cleared.
    auto numericBack = std::make_unique<TableNumerique>();
    auto alphaBack = std::make_unique<TableAlpha>();
    (*numericBack)[1][2] = Real48::FromDouble(5);
    (*alphaBack)[1][2].Assign("old");
    // CopyInto is given cleared tables, since the few cells held cannot restore the rest: without
    // this the 5 and "old" would remain.
    ClearTable(*numericBack);
    ClearTable(*alphaBack);
    numericCopy.CopyInto(*numericBack);
    alphaCopy.CopyInto(*alphaBack);
    // The bytes are compared because == on Real48 takes a zero with a stray mantissa for a plain
    // zero and would miss its loss.
    EXPECT_EQ(std::memcmp(numeric.get(), numericBack.get(), sizeof(TableNumerique)), 0);
    EXPECT_EQ(std::memcmp(alpha.get(), alphaBack.get(), sizeof(TableAlpha)), 0);
}

} // namespace
} // namespace qv97::model
