/** @file quebec_rules_test.cpp The Quebec rules on a context ready for a pass: the Quebec
 * exception, the form 174 slots of both returns, the Quebec values that become federal ones, and
 * the Alt-Q selections collected, kept and compared page by page. */
#include "conversion/quebec/page_comparison_tables.h"
#include "conversion/quebec/quebec_rules.h"
#include "selection.h"
#include "support/rule_fixture.h"

#include <vector>

namespace qv97::conversion::testing {
namespace {

using test::Selection;
using test::Selections;

/// The selections in use, in their places; every place after them must be free and cleared.
Selections InUse(const TransfertSel& list) {
    Selections used;
    bool freeSeen = false;
    for (const TypTransfert& t : list.items) {
        if (t.AltQPressed) {
            EXPECT_FALSE(freeSeen) << "a selection in use after a free place";
            used.push_back(Selection::Of(t));
        } else {
            freeSeen = true;
            EXPECT_TRUE(t.cj == 0 && t.NoPage == 0 && t.NoForm == 0 && t.NoElem == 0 &&
                        t.Valeur.IsZero())
                << "a free place not cleared";
        }
    }
    return used;
}

TypTransfert InUseEntry(const Selection& s) {
    return {true,
            static_cast<std::uint8_t>(s.cj),
            static_cast<std::uint8_t>(s.page),
            static_cast<std::uint8_t>(s.form),
            static_cast<std::int16_t>(s.elem),
            Stored(s.valeur)};
}

/// Fills places 1..count with selections in use of form 1.
void FillPlaces(TransfertSel& list, int count) {
    for (int place = 1; place <= count; ++place) {
        list[place] = InUseEntry({1, 0, 1, place, 1000.0 + place});
    }
}

class QuebecPassTest : public RuleTest {
protected:
    QuebecPassTest() : RuleTest(kQuebec) {}
};

class FederalPassTest : public RuleTest {
protected:
    /// The spouse's return is prepared with the taxpayer's (both persons' selections count).
    void SpouseWithTaxpayer(double value = 1) { Last(1000, value, 1); }
    TransfertSel& TransSel() { return *ctx.client.TransSel; }
    bool Flag(int form, std::uint8_t person = 1) { return (*ctx.client.TabInput)[person][form]; }
};

// ---------------------------------------------------------------------------------------------
// The Quebec pass

TEST_F(QuebecPassTest, ExceptionTp1TotalsFiveAmountsInField1022) {
    Last(1517, 100.25);
    Last(1520, 0.1);
    Last(1524, 0.2);
    Last(1527, -50);
    Last(830, 1e6);
    Last(1517, 7, 2);
    ExceptionTp1(Person(1));
    EXPECT_TRUE(Person(1).RawN2(1022).SameBytes(Stored(100.25 + 0.1 + 0.2 - 50 + 1e6)));
    EXPECT_EQ(Person(2).N2(1022), 0.0);
}

TEST_F(QuebecPassTest, Form174FirstPageKeepsOnlyItsListedSlotsMovedOn) {
    Forms& first = AddPage(174, kQuebec);
    first.N[4] = Stored(1);
    first.N[25] = Stored(2);
    first.N[33] = Stored(3);
    first.N[102] = Stored(4);
    first.N[26] = Stored(5);  // not kept
    first.N[103] = Stored(6); // receives slot 4
    first.A[1] = TypAlpha("Immeuble");
    first.O[1].SetNoElem(4);
    first.O[1].Cod = 2;
    AddPage(174, kQuebec).N[4] = Stored(9);

    TransfertTo174Tp1(Person(1));
    TransfertTo174Tp1(Person(2)); // no pages: nothing happens
    const std::vector<Forms> pages = PagesOf(174, kQuebec);
    ASSERT_EQ(pages.size(), 2u);
    const Forms& moved = pages[0];
    EXPECT_EQ(Value(moved.N[103]), 1);
    EXPECT_EQ(Value(moved.N[124]), 2);
    EXPECT_EQ(Value(moved.N[132]), 3);
    EXPECT_EQ(Value(moved.N[201]), 4);
    for (const int dropped : {4, 25, 26, 33, 102, 125}) {
        EXPECT_EQ(Value(moved.N[dropped]), 0) << dropped;
    }
    EXPECT_TRUE(moved.A[1].empty());
    EXPECT_EQ(moved.O[1].NoElem(), 0);
    EXPECT_EQ(Value(pages[1].N[4]), 9); // later pages stay as loaded
    EXPECT_TRUE(PagesOf(174, kQuebec, 2).empty());
    EXPECT_FALSE((*ctx.client.TabInputTp1)[1][174]);
    EXPECT_FALSE((*ctx.client.TabInput)[1][174]);
}

TEST_F(QuebecPassTest, Tp1LastYearToT1CurrentYearCarriesQuebecValuesIntoTheFederalReturn) {
    Last(127, 11);    // form 41 -> 1379
    Last(3214, 12.5); // form 55 -> 4191
    Last(899, 13);    // form 76 -> 4133
    Last(1343, 1000);
    Last(918, 300);
    Last(825, 500);
    Last(2889, 40);
    LastText(282, "Jean");
    LastText(309, "Rimouski");
    Last(1517, 5, 2); // the spouse's second form 41 group -> 2849
    Tp1LastYearToT1CurrentYear(ctx);
    EXPECT_EQ(ctx.client.CJ, 2);
    EXPECT_EQ(ctx.client.SP, 1);

    // The federal pass starts from this year's federal model.
    for (const std::uint8_t person : {1, 2}) {
        for (const int field : {1379, 2479, 2849, 3744}) {
            (*ctx.N2)[person][field] = Stored(999);
        }
        (*ctx.A2)[person][577] = TypAlpha("model");
    }
    ctx.client.SelectDeclaration(kFederal);
    Last(3637, 60);
    ctx.client.SetPerson(1);
    Tp1LastYearToT1CurrentYear(ctx);
    EXPECT_EQ(ctx.client.CJ, 2);

    const PersonView taxpayer = Person(1);
    EXPECT_EQ(taxpayer.N2(1379), 11);
    EXPECT_EQ(taxpayer.N2(4191), 12.5);
    EXPECT_EQ(taxpayer.N2(4133), 13);
    EXPECT_EQ(taxpayer.N2(2479), 0); // a zero replaces the model's value
    EXPECT_EQ(taxpayer.N2(2849), 0);
    EXPECT_EQ(taxpayer.N2(3744), 700);
    EXPECT_EQ(taxpayer.N2(2092), 100);
    EXPECT_EQ(taxpayer.A2(577).view(), "Jean");
    EXPECT_EQ(taxpayer.A2(11).view(), "Rimouski");
    for (const int form : {41, 55, 76, 64}) {
        EXPECT_TRUE(taxpayer.Input(form)) << form;
    }
    EXPECT_FALSE(taxpayer.Input(67)); // its group holds only zeros

    // The spouse is carried as well: its one value, and zeros and empty texts elsewhere.
    const PersonView spouse = Person(2);
    EXPECT_EQ(spouse.N2(2849), 5);
    EXPECT_EQ(spouse.N2(1379), 0);
    EXPECT_EQ(spouse.N2(3744), 0);
    EXPECT_EQ(spouse.N2(2092), 0);
    EXPECT_TRUE(spouse.A2(577).empty());
    EXPECT_TRUE(spouse.Input(41));
    EXPECT_FALSE(spouse.Input(55));
    EXPECT_FALSE(spouse.Input(64));
}

TEST_F(QuebecPassTest, Tp1LastYearToT1CurrentYearGivesNoSpouseToTheSurvivorOfADeath) {
    // After the taxpayer's death the spouse moved into the taxpayer's place; last year's spouse
    // row still holds the same values, and only one person is converted.
    for (const std::uint8_t person : {1, 2}) {
        Last(127, 11, person);
        Last(2889, 40, person);
    }
    ctx.PersonsConverted = 1;
    Tp1LastYearToT1CurrentYear(ctx);
    ctx.client.SelectDeclaration(kFederal);
    Last(3637, 60, 2);
    Tp1LastYearToT1CurrentYear(ctx);
    EXPECT_EQ(ctx.client.CJ, 2);
    EXPECT_EQ(Person(1).N2(1379), 11);
    EXPECT_EQ(Person(1).N2(2092), 40);
    EXPECT_EQ(Person(2).N2(1379), 0);
    EXPECT_EQ(Person(2).N2(2092), 0);
    EXPECT_FALSE(Person(2).Input(41));
    EXPECT_FALSE(Person(2).Input(64));
}

TEST_F(QuebecPassTest, Field3744KeepsTheAmountAboveTheLesserOf918And825) {
    struct Case {
        double n1343, n918, n825, kept;
    };
    const Case cases[] = {
        {1000, 300, 500, 700}, {1000, 500, 300, 700},   {1000, 400, 400, 600},
        {100, 300, 500, 0},    {1000, -200, 500, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n1343);
        Last(1343, c.n1343);
        Last(918, c.n918);
        Last(825, c.n825);
        ctx.client.SelectDeclaration(kQuebec);
        Tp1LastYearToT1CurrentYear(ctx);
        EXPECT_TRUE(ctx.quebec.N3744[1].SameBytes(Stored(c.kept)));
    }
}

TEST_F(QuebecPassTest, TransfertAltQTp1OffersFiftySevenSelectionsPerPerson) {
    Last(1303, 1.5);
    Last(2587, 2); // the last row of the table
    Last(2629, 10);
    Last(629, 5);
    Last(2989, 100);
    Last(728, 50);
    Last(708, 80); // 728 below 708 adds nothing
    Last(2843, 7);
    Last(1303, 3, 2);
    Last(728, 80, 2);
    Last(708, 50, 2);
    TransfertAltQTp1(ctx);

    const Selections list = InUse(*ctx.quebec.ConvAltQ);
    ASSERT_EQ(list.size(), 114u);
    EXPECT_EQ(list[0], (Selection{1, 0, 61, 473, 1.5}));
    EXPECT_EQ(list[1], (Selection{1, 0, 61, 474, 0})); // zeros are offered too
    EXPECT_EQ(list[46], (Selection{1, 0, 151, 3510, 2}));
    EXPECT_EQ(list[47], (Selection{1, 0, 89, 3421, 15}));
    EXPECT_EQ(list[48], (Selection{1, 0, 95, 3968, 100}));
    EXPECT_EQ(list[56], (Selection{1, 0, 143, 979, 7}));
    EXPECT_EQ(list[57], (Selection{2, 0, 61, 473, 3}));
    EXPECT_EQ(list[57 + 48], (Selection{2, 0, 95, 3968, 30}));
    EXPECT_EQ(list[113], (Selection{2, 0, 143, 979, 0}));
}

// ---------------------------------------------------------------------------------------------
// The federal pass

TEST_F(FederalPassTest, Form174FirstPageMovesItsSlotsAndMergesTwo) {
    Forms& first = AddPage(174);
    first.N[4] = Stored(1);
    first.N[54] = Stored(2);
    first.N[106] = Stored(3);
    first.N[154] = Stored(4);
    first.N[116] = Stored(10.5);
    first.N[117] = Stored(0.25);
    first.N[9] = Stored(7); // not kept
    TransfertTo174T1(Person(1));
    TransfertTo174T1(Person(2));

    const Forms moved = PagesOf(174).at(0);
    EXPECT_EQ(Value(moved.N[55]), 1);
    EXPECT_EQ(Value(moved.N[105]), 2);
    EXPECT_EQ(Value(moved.N[158]), 3);
    EXPECT_EQ(Value(moved.N[206]), 4);
    EXPECT_EQ(Value(moved.N[168]), 10.75);
    for (const int dropped : {4, 9, 54, 60, 106, 116, 117, 154}) {
        EXPECT_EQ(Value(moved.N[dropped]), 0) << dropped;
    }
    EXPECT_TRUE(Flag(174, 1));
    EXPECT_FALSE(Flag(174, 2)); // no pages, no mark
    EXPECT_TRUE(PagesOf(174, kFederal, 2).empty());
}

/// The Quebec selections of last year and this year's federal values that decide which are
/// offered again.
class KeptSelectionsTest : public FederalPassTest {
protected:
    void SetUp() override {
        TransfertSel& conv = *ctx.quebec.ConvAltQ;
        conv[1] = InUseEntry({1, 0, 61, 473, 10}); // agrees with this year's value
        conv[2] = InUseEntry({1, 0, 89, 72, 20});
        conv[3] = InUseEntry({2, 0, 95, 933, 30});
        conv[4] = InUseEntry({2, 0, 15, 1560, 0}); // agrees (both 0)
        conv[5] = InUseEntry({1, 0, 143, 977, 5});
        conv[7] = InUseEntry({1, 0, 40, 1985, 9}); // after a free place: never reached
        Person(1).SetN2(473, 10.0);
        Person(1).SetN2(977, 6.0);
        FillPlaces(TransSel(), 10); // whatever the list held is replaced
    }
};

TEST_F(KeptSelectionsTest, DifferingValuesAreOfferedAgainUnlessTheListIsCleared) {
    const Selection taxpayer89{1, 0, 89, 72, 20};
    const Selection spouse95{2, 0, 95, 933, 30};
    const Selection taxpayer143{1, 0, 143, 977, 5};
    struct Case {
        const char* what;
        double field1000, field12, field3197Taxpayer, field3197Spouse;
        std::uint8_t lastConverted;
        Selections kept;
        bool spouseMarked;
    };
    const Case cases[] = {
        {"spouse with the taxpayer", 1, 1, 0, 0, 2, {taxpayer89, spouse95, taxpayer143}, true},
        {"spouse apart", 0, 1, 0, 0, 2, {taxpayer89, taxpayer143}, false},
        {"spouse code other than 1", 2, 1, 0, 0, 2, {taxpayer89, taxpayer143}, false},
        {"neither field 12 nor 3197: cleared, marks stay", 1, 0, 0, 0, 2, {}, true},
        {"3197 of the last person", 1, 0, 0, 1, 2, {taxpayer89, spouse95, taxpayer143}, true},
        {"3197 of another person", 1, 0, 1, 0, 2, {}, true},
        {"3197 of the taxpayer, converted last",
         1,
         0,
         1,
         0,
         1,
         {taxpayer89, spouse95, taxpayer143},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        InitTabInput(ctx.client);
        Last(1000, c.field1000, 1);
        Last(12, c.field12, 1);
        Last(3197, c.field3197Taxpayer, 1);
        Last(3197, c.field3197Spouse, 2);
        ctx.client.SetPerson(c.lastConverted);
        TransfertAltQT1(ctx);
        EXPECT_EQ(InUse(TransSel()), c.kept);
        EXPECT_TRUE(Flag(89, 1));
        EXPECT_TRUE(Flag(143, 1));
        EXPECT_EQ(Flag(95, 2), c.spouseMarked);
        EXPECT_FALSE(Flag(61, 1));
        EXPECT_FALSE(Flag(15, 2));
        EXPECT_FALSE(Flag(40, 1));
    }
}

TEST_F(FederalPassTest, AFullListOfKeptSelectionsFillsEveryPlaceAndNoMore) {
    SpouseWithTaxpayer();
    Last(12, 1);
    FillPlaces(*ctx.quebec.ConvAltQ, kTransferSelections);
    TransfertAltQT1(ctx);
    const Selections list = InUse(TransSel());
    ASSERT_EQ(list.size(), 124u);
    EXPECT_EQ(list.back(), (Selection{1, 0, 1, 124, 1124}));

    // The page comparisons find no place left; the Quebec pages are dropped all the same.
    AddPage(63, kQuebec).N[18] = Stored(5);
    AddPage(106);
    AddPage(71, kQuebec).N[352] = Stored(5);
    AddPage(71);
    TransfertAltQ106(ctx);
    TransfertAltQ071(ctx);
    EXPECT_EQ(InUse(TransSel()).size(), 124u);
    EXPECT_FALSE(Flag(106));
    EXPECT_TRUE(PagesOf(71, kQuebec).empty());
}

// ---------------------------------------------------------------------------------------------
// The pages compared between the two returns

TEST_F(FederalPassTest, Form106AmountsAreOfferedWhereTheQuebecPageHoldsADifferentOne) {
    Forms& q = AddPage(63, kQuebec);
    Forms& f = AddPage(106);
    q.N[18] = Stored(5); // agrees
    f.N[18] = Stored(5);
    q.N[19] = Stored(5); // differs
    f.N[19] = Stored(7);
    f.N[20] = Stored(3); // nothing on the Quebec page: not offered
    q.N[68] = Stored(-2);
    q.N[23] = Stored(1); // totals 23 + 28 agree
    q.N[28] = Stored(2);
    f.N[23] = Stored(3);
    q.N[29] = Stored(4); // totals 24 + 29 differ
    f.N[24] = Stored(1);
    f.N[26] = Stored(8); // nothing on the Quebec page for 26 + 31
    // A second page pair, and the spouse's pages, which count only with the spouse's return.
    AddPage(63, kQuebec).N[40] = Stored(1);
    AddPage(106);
    AddPage(63, kQuebec, 2).N[18] = Stored(9);
    AddPage(106, kFederal, 2);
    Last(1000, 0);

    TransfertAltQ106(ctx);
    EXPECT_EQ(
        InUse(TransSel()),
        (Selections{
            {1, 1, 106, 19, 5}, {1, 1, 106, 68, -2}, {1, 1, 106, 24, 4}, {1, 2, 106, 40, 1}}));
    EXPECT_TRUE(Flag(106, 1));
    EXPECT_FALSE(Flag(106, 2));
    EXPECT_EQ(PagesOf(63, kQuebec).size(), 2u); // the Quebec pages stay
    EXPECT_EQ(PagesOf(106).size(), 2u);

    // With the spouse's return prepared with the taxpayer's, the spouse's pages count too, and
    // the selections go after those in use.
    SpouseWithTaxpayer();
    InitTableTransfert(ctx.client, false);
    FillPlaces(TransSel(), 3);
    TransfertAltQ106(ctx);
    const Selections list = InUse(TransSel());
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[3], (Selection{1, 1, 106, 19, 5}));
    EXPECT_EQ(list[7], (Selection{2, 1, 106, 18, 9}));
    EXPECT_TRUE(Flag(106, 2));
}

/// One page of a statement: the Quebec code and its test slots, and whether the person had
/// Quebec field 1372 last year (the taxpayer has, the spouse has not).
struct StatementCase {
    double code, u, v;
    std::uint8_t person;
    std::vector<int> offered; ///< comparisons 1 to 5 of the statement that give a selection
    bool federalAgrees = false;
};

TEST_F(FederalPassTest, StatementFormsOfferTheirSlotsByTheQuebecCode) {
    const StatementCase cases[] = {
        {2, 0, 0, 1, {1, 2, 3, 4}}, {2, 0, 1, 1, {1, 3}},
        {2, 0, 2, 2, {1, 2, 3, 4}}, // without 1372, 0 is offered for comparison 3
        {3, 1, 0, 1, {1, 2, 3}},    {3, 0, 0, 1, {1}},
        {4, 0, 2, 1, {1, 2, 3}},    {4, 0, 1, 2, {1, 3}},
        {5, 0, 0, 1, {1, 5}},       {5, 0, 1, 1, {1}},
        {1, 0, 0, 1, {1}},          {0, 0, 0, 2, {1}},
        {2, 0, 0, 1, {}, true},     {2, 0, 0, 2, {}, true},
    };
    using Operation = void (*)(ConversionContext&);
    const Operation operations[] = {TransfertAltQ071, TransfertAltQ072, TransfertAltQ073,
                                    TransfertAltQ074, TransfertAltQ075};
    SpouseWithTaxpayer();
    ctx.quebec.N1372[1] = Stored(1);
    for (std::size_t i = 0; i < std::size(TabAltQEtat); ++i) {
        const TypAltQEtat& s = TabAltQEtat[i];
        SCOPED_TRACE(int{s.NoForm});
        InitTableTransfert(ctx.client, false);
        const int quebecSlots[] = {s.A1, s.A2, s.A3, s.A4, s.A5};
        const int federalSlots[] = {s.B1, s.B2, s.B3, s.B4, s.B5};
        Selections expected[2];
        int pages[2] = {0, 0};
        for (const StatementCase& c : cases) {
            const int page = ++pages[c.person - 1];
            Forms& q = AddPage(s.NoForm, kQuebec, c.person);
            Forms& f = AddPage(s.NoForm, kFederal, c.person);
            q.N[s.T] = Stored(c.code);
            q.N[s.U] = Stored(c.u);
            q.N[s.V] = Stored(c.v);
            for (int k = 0; k < 5; ++k) {
                q.N[quebecSlots[k]] = Stored(10.0 * (k + 1) + 0.5);
            }
            const double p = c.person == 1 ? 30.5 : 0.0; // comparison 3 without 1372
            f.N[s.B3] = Stored(c.federalAgrees ? p : 7.0);
            if (c.federalAgrees) {
                for (const int k : {0, 1, 3}) {
                    f.N[federalSlots[k]] = q.N[quebecSlots[k]];
                }
            }
            for (const int k : c.offered) {
                const double valeur = k == 3 ? p : 10.0 * k + 0.5;
                expected[c.person - 1].push_back(
                    {c.person, page, s.NoForm, federalSlots[k - 1], valeur});
            }
        }
        operations[i](ctx);
        Selections both = expected[0];
        both.insert(both.end(), expected[1].begin(), expected[1].end());
        EXPECT_EQ(InUse(TransSel()), both);
        EXPECT_TRUE(PagesOf(s.NoForm, kQuebec, 1).empty());
        EXPECT_TRUE(PagesOf(s.NoForm, kQuebec, 2).empty());
        EXPECT_EQ(PagesOf(s.NoForm, kFederal, 1).size(), std::size(cases) - 4);
        EXPECT_FALSE(Flag(s.NoForm, 1));
    }
}

TEST_F(FederalPassTest, StatementPagesAreComparedUntilTheShorterListEnds) {
    SpouseWithTaxpayer();
    for (const double value : {1, 2}) {
        AddPage(71, kQuebec).N[352] = Stored(value);
    }
    for (const double value : {5, 6, 7}) {
        AddPage(71).N[302] = Stored(value);
    }
    AddPage(71, kQuebec, 2).N[352] = Stored(3); // the spouse has no federal form 71
    TransfertAltQ071(ctx);
    EXPECT_EQ(InUse(TransSel()), (Selections{{1, 1, 71, 302, 1}, {1, 2, 71, 302, 2}}));
    EXPECT_TRUE(PagesOf(71, kQuebec).empty());
    EXPECT_EQ(PagesOf(71).size(), 3u);
    EXPECT_EQ(PagesOf(71, kQuebec, 2).size(), 1u);

    // Without the spouse's return, the spouse's pages are not compared and stay.
    AddPage(72, kQuebec, 2).N[352] = Stored(3);
    AddPage(72, kFederal, 2);
    Last(1000, 0);
    TransfertAltQ072(ctx);
    EXPECT_EQ(InUse(TransSel()).size(), 2u);
    EXPECT_EQ(PagesOf(72, kQuebec, 2).size(), 1u);
}

TEST_F(FederalPassTest, Form165OffersItsSlotsByTheQuebecCode) {
    struct Case {
        double code61, slot57;
        std::uint8_t person;
        Selections offered; ///< elem and value; person and page are filled in
    };
    const Case cases[] = {
        {1, 0, 1, {{0, 0, 0, 46, 99}, {0, 0, 0, 38, 101}, {0, 0, 0, 39, 68}}},
        {2, 0, 1, {{0, 0, 0, 46, 99}, {0, 0, 0, 38, 101}}},
        {3, 5, 1, {{0, 0, 0, 38, 101}}},
        {1, 5, 2, {{0, 0, 0, 38, 0}}}, // without 1372, 0 is offered
        {4, 0, 1, {{0, 0, 0, 39, 81}}},
        {4, 5, 1, {}},
        {5, 0, 1, {}},
    };
    SpouseWithTaxpayer();
    ctx.quebec.N1372[1] = Stored(1);
    Selections expected[2];
    int pages[2] = {0, 0};
    for (const Case& c : cases) {
        const int page = ++pages[c.person - 1];
        Forms& q = AddPage(165, kQuebec, c.person);
        Forms& f = AddPage(165, kFederal, c.person);
        q.N[61] = Stored(c.code61);
        q.N[57] = Stored(c.slot57);
        for (const int slot : {99, 101, 68, 81}) {
            q.N[slot] = Stored(slot);
        }
        f.N[38] = Stored(7);
        for (Selection s : c.offered) {
            s.cj = c.person;
            s.page = page;
            s.form = 165;
            expected[c.person - 1].push_back(s);
        }
    }
    TransfertAltQ165(ctx);
    Selections both = expected[0];
    both.insert(both.end(), expected[1].begin(), expected[1].end());
    EXPECT_EQ(InUse(TransSel()), both);
    EXPECT_TRUE(PagesOf(165, kQuebec).empty());
    EXPECT_TRUE(PagesOf(165, kQuebec, 2).empty());
    EXPECT_EQ(PagesOf(165).size(), 6u);
}

TEST_F(FederalPassTest, PageComparisonsStopWhenTheListIsFull) {
    FillPlaces(TransSel(), 122);
    Forms& q = AddPage(63, kQuebec);
    for (const int slot : {18, 19, 20, 21, 22}) {
        q.N[slot] = Stored(slot);
    }
    AddPage(106);
    AddPage(63, kQuebec).N[18] = Stored(1);
    AddPage(106);
    TransfertAltQ106(ctx);
    const Selections list = InUse(TransSel());
    ASSERT_EQ(list.size(), 124u);
    EXPECT_EQ(list[122], (Selection{1, 1, 106, 18, 18}));
    EXPECT_EQ(list[123], (Selection{1, 1, 106, 19, 19}));
    EXPECT_TRUE(Flag(106));
}

TEST_F(FederalPassTest, PagesAfterThe255thAreNotCompared) {
    // A selection names its page in one byte: page 256 would be recorded as page 0.
    for (int page = 1; page <= 256; ++page) {
        AddPage(63, kQuebec).N[18] = Stored(page >= 255 ? 1 : 0);
        AddPage(106);
    }
    TransfertAltQ106(ctx);
    EXPECT_EQ(InUse(TransSel()), (Selections{{1, 255, 106, 18, 1}}));
}

} // namespace
} // namespace qv97::conversion::testing
