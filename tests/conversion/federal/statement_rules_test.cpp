/** @file statement_rules_test.cpp The rules that reach into the business statement pages: the
 * T1139 reserves reported into their statements, and last year's forms 19 and 78 taken back
 * from the statements or totalled in field 78. */
#include "conversion/federal/federal_rules.h"
#include "support/rule_fixture.h"

#include <vector>

namespace qv97::conversion::testing {
namespace {

class StatementRulesTest : public RuleTest {
protected:
    /// Slot k of page `page` (0-based) of a person's statement list, as this year will have it.
    double Slot(std::uint8_t form, std::size_t page, int k, std::uint8_t person = 1) {
        const std::vector<Forms> pages = PagesOf(form, kFederal, person);
        return page < pages.size() ? Value(pages[page].N[k]) : -999999.0;
    }
    /// A T1139 page whose column c (1-based) holds amounts a and b, reserves r and s, income i.
    static void Column(Forms& t1139, int c, double a, double b, double r, double s, double i) {
        t1139.N[129 + c - 1] = Stored(a);
        t1139.N[194 + c - 1] = Stored(b);
        t1139.N[84 + c - 1] = Stored(r);
        t1139.N[96 + c - 1] = Stored(s);
        t1139.N[47 + c - 1] = Stored(i);
    }
};

TEST_F(StatementRulesTest, SetEtatRecordsTheColumnOfEachOfTheFirstFourPages) {
    struct ColumnCase {
        double slot;
        std::uint8_t column;
    };
    // Page p names the column in slot 379 of form 71; an empty slot names column p.
    const ColumnCase cases[] = {{0, 1}, {3, 3}, {2.9, 2}, {255, 255}, {0, 5}};
    for (const ColumnCase& c : cases) {
        AddPage(71).N[379] = Stored(c.slot);
    }
    TypEtat Etat;
    EXPECT_TRUE(SetEtat(Person(), 71, Etat));
    EXPECT_EQ(Etat[1], 1);
    EXPECT_EQ(Etat[2], 3);
    EXPECT_EQ(Etat[3], 2);
    EXPECT_EQ(Etat[4], 255);

    // A whole part that no byte holds, or below 1, names no column.
    for (const double named : {-1.0, 256.0, 0.5, 1e12}) {
        SCOPED_TRACE(named);
        AddPage(72).N[358] = Stored(named);
        EXPECT_TRUE(SetEtat(Person(), 72, Etat));
        EXPECT_EQ(Etat[1], 0);
        Person().DestroyPages(72);
    }

    Etat[1] = 9;
    EXPECT_FALSE(SetEtat(Person(), 73, Etat)); // no pages
    EXPECT_EQ(Etat[1], 0);
    AddPage(212);
    EXPECT_FALSE(SetEtat(Person(), 212, Etat)); // not a statement form
}

TEST_F(StatementRulesTest, ReportToEtatReplacesTheThreeSlotsOfOnePage) {
    AddPage(73);
    Forms& second = AddPage(73);
    second.N[17] = Stored(1);
    second.N[284] = Stored(2);
    second.N[298] = Stored(3);
    ReportToEtat(Person(), 73, 2, -5, -6, 7.125);
    EXPECT_EQ(Slot(73, 1, 17), 0);   // amount kept from going negative
    EXPECT_EQ(Slot(73, 1, 284), -6); // the reserve as it is
    EXPECT_EQ(Slot(73, 1, 298), 7.125);
    EXPECT_EQ(Slot(73, 0, 17), 0);

    // A page the statement does not have changes nothing.
    ReportToEtat(Person(), 73, 3, 100, 100, 100);
    ReportToEtat(Person(), 74, 1, 100, 100, 100);
    EXPECT_EQ(PagesOf(73).size(), 2u);
    EXPECT_EQ(Slot(73, 1, 284), -6);
    EXPECT_TRUE(PagesOf(74).empty());
}

TEST_F(StatementRulesTest, ConvT1139ReportsEachStatementPagesColumnAndDropsTheT1139) {
    // Statement form 71 of T1139 form 216: its pages name columns 1 (by its number), 3, 2 and 4
    // (by its number); a fifth page's column is not recorded.
    Forms& first = AddPage(71);
    first.N[220] = Stored(999);
    AddPage(71).N[379] = Stored(3);
    AddPage(71).N[379] = Stored(2);
    AddPage(71);
    AddPage(71).N[379] = Stored(1);
    Forms& t1139 = AddPage(216);
    Column(t1139, 1, 100, 50.25, 20, 5, -30);
    Column(t1139, 2, 1, 1, 1, 1, 1);
    Column(t1139, 3, -200, 10, -7, 2, 40);
    Column(t1139, 4, 7, 0, 0, 0, 9);

    ConvT1139(Person(), 216);

    EXPECT_EQ(Slot(71, 0, 220), 150.25);
    EXPECT_EQ(Slot(71, 0, 340), 25);
    EXPECT_EQ(Slot(71, 0, 345), 0);
    EXPECT_EQ(Slot(71, 1, 220), 0);
    EXPECT_EQ(Slot(71, 1, 340), -5);
    EXPECT_EQ(Slot(71, 1, 345), 40);
    EXPECT_EQ(Slot(71, 2, 220), 2);
    EXPECT_EQ(Slot(71, 2, 340), 2);
    EXPECT_EQ(Slot(71, 2, 345), 1);
    EXPECT_EQ(Slot(71, 3, 220), 7);
    EXPECT_EQ(Slot(71, 3, 345), 9);
    EXPECT_EQ(Slot(71, 4, 220), 0); // the fifth page is not reported
    EXPECT_EQ(Slot(71, 4, 345), 0);
    EXPECT_TRUE(PagesOf(216).empty());
}

TEST_F(StatementRulesTest, ConvT1139ReachesTheSlotsOfEachStatementForm) {
    struct Slots {
        std::uint8_t t1139, statement;
        int montant, provision, revenu;
    };
    const Slots all[] = {{216, 71, 220, 340, 345},
                         {212, 72, 362, 364, 369},
                         {217, 73, 17, 284, 298},
                         {214, 74, 15, 371, 372},
                         {215, 75, 19, 364, 365}};
    for (const Slots& s : all) {
        SCOPED_TRACE(static_cast<int>(s.t1139));
        AddPage(s.statement);
        Column(AddPage(s.t1139), 1, 10, 1, 20, 2, 30);
        ConvT1139(Person(), s.t1139);
        EXPECT_EQ(Slot(s.statement, 0, s.montant), 11);
        EXPECT_EQ(Slot(s.statement, 0, s.provision), 22);
        EXPECT_EQ(Slot(s.statement, 0, s.revenu), 30);
        EXPECT_TRUE(PagesOf(s.t1139).empty());
    }
}

TEST_F(StatementRulesTest, ConvT1139DropsTheT1139EvenWithoutStatementPages) {
    AddPage(212).N[129] = Stored(100);
    AddPage(212, kFederal, 2).N[129] = Stored(100);
    ConvT1139(Person(), 212);
    EXPECT_TRUE(PagesOf(212).empty());
    EXPECT_TRUE(PagesOf(72).empty());
    EXPECT_EQ(PagesOf(212, kFederal, 2).size(), 1u); // the spouse's is the spouse's

    // Without T1139 pages the statement is left as it is; a form that is no T1139 does nothing.
    AddPage(75).N[19] = Stored(4);
    ConvT1139(Person(), 215);
    AddPage(213);
    ConvT1139(Person(), 213);
    EXPECT_EQ(Slot(75, 0, 19), 4);
    EXPECT_EQ(PagesOf(213).size(), 1u);
}

class FoldedFormsTest : public StatementRulesTest {
protected:
    /// Row r (1-based) of last year's form 19.
    void Row19(int r, double key, double code, double kind, double a1, double a2, double carried) {
        constexpr int kFirst[] = {1892, 1899, 1906, 1913, 1920, 1927, 1934, 2600, 2607};
        constexpr int kAmount[] = {1896, 1903, 1910, 1917, 1924, 1931, 1938, 2618, 2625};
        const int k = kFirst[r - 1];
        const int a = kAmount[r - 1];
        Last(k, key);
        Last(k + 1, code);
        Last(k + 2, kind);
        Last(a, a1);
        Last(a + 1, a2);
        Last(a + 2, carried);
    }
    /// Row r (1-based) of last year's form 78.
    void Row78(int r, double key, double code, double kind, double amount) {
        const int k = 1725 + 7 * (r - 1);
        Last(k, key);
        Last(k + 1, code);
        Last(k + 2, kind);
        Last(k + 4, amount);
    }
    /// A statement page whose keyed slot i (1..11) holds key and value.
    static void Keyed(Forms& page, int i, double key, double value) {
        constexpr int kKeys[] = {115, 125, 135, 145, 155, 165, 175, 221, 231, 241, 251};
        page.N[kKeys[i - 1]] = Stored(key);
        page.N[kKeys[i - 1] + 3] = Stored(value);
    }
};

TEST_F(FoldedFormsTest, Form019TakesAmountsBackFromStatementsAndCarriesRowsToForm78) {
    Forms& rental = AddPage(72); // code 1
    Keyed(rental, 1, 7, 900);
    Keyed(rental, 2, 8, 500);
    Keyed(rental, 3, 8, 400);      // a second slot of the same key is not reached
    Keyed(AddPage(72), 2, 8, 500); // nor is a second page
    Forms& business = AddPage(75); // code 5
    Keyed(business, 11, 3, 0);     // rebuilt by the page pass: the amount may go below 0

    Row19(1, 0, 0, 48, 100, 50, 0);    // kind 48: into field 78
    Row19(2, 8, 1.4, 10, 30, 0.5, 12); // code 1 to the nearest: form 72, key 8
    Row19(3, 3, 4.5, 10, 20, 0, 0);    // 4.5 to the nearest is 5: form 75, key 3
    Row19(4, 7, 1, 10, -10, 5, 0);     // amounts below 0: skipped
    Row19(5, 7, 1, 0, 10, 0, 0);       // no kind: skipped
    Row19(6, 9, 1, 10, 10, 0, 0);      // a key on no slot
    Row19(7, 7, 6, 10, 10, 0, 0);      // code 6 names no statement
    Row19(9, 44, 2, 48, 1, 1, 5.5);    // kind 48 with an amount carried
    Last(1961, 1000);
    Last(1962, 0.25);
    Last(1963, 77);

    Form019(Person());

    EXPECT_EQ(Slot(72, 0, 118), 900);
    EXPECT_EQ(Slot(72, 0, 128), 469.5);
    EXPECT_EQ(Slot(72, 0, 138), 400);
    EXPECT_EQ(Slot(72, 1, 128), 500);
    EXPECT_EQ(Slot(75, 0, 254), -20);
    EXPECT_EQ(Person().N2(78), 1000 + 150 + 2 + 0.25);
    EXPECT_EQ(Person().N2(2130), 77);
    EXPECT_TRUE(Person().Input(19));
    // Rows 2 and 9 carried an amount: this year's rows 1 and 2 of form 78.
    const double row1[] = {96, 8, 1.4, 10, 12};
    const double row2[] = {96, 44, 2, 48, 5.5};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(Person().N2(1724 + c), Value(Stored(row1[c]))) << c;
        EXPECT_EQ(Person().N2(1731 + c), row2[c]) << c;
    }
    EXPECT_EQ(Person().N2(1738), 0);
    EXPECT_TRUE(Person().Input(78));
}

TEST_F(FoldedFormsTest, Form019WithNothingToCarryMarksNothing) {
    Person().SetN2(2130, 5.0);
    Form019(Person());
    EXPECT_EQ(Person().N2(78), 0);
    EXPECT_EQ(Person().N2(2130), 5);
    EXPECT_FALSE(Person().Input(19));
    EXPECT_FALSE(Person().Input(78));
}

TEST_F(FoldedFormsTest, Form078AddsToWhatForm019Stored) {
    Forms& farm = AddPage(73); // code 3
    Keyed(farm, 8, 12, 1000);
    Row78(1, 0, 0, 48, 40);
    Row78(2, 12, 3, 10, 250); // from form 73, key 12
    Row78(3, 12, 3, 10, 0);   // no amount: skipped
    Row78(14, 0, 0, 48, 2.5);
    Last(2131, 100);
    Last(1827, 3);
    Last(1944, 4);
    Person().SetN2(78, 10.0);

    Form078(Person());

    EXPECT_EQ(Slot(73, 0, 224), 750);
    EXPECT_EQ(Person().N2(78), 100 + 40 + 2.5 + 10);
    EXPECT_EQ(Person().N2(2070), 7);
    EXPECT_TRUE(Person().Input(78));
}

TEST_F(FoldedFormsTest, Form078WithNothingMarksNothing) {
    Form078(Person());
    EXPECT_EQ(Person().N2(78), 0);
    EXPECT_FALSE(Person().Input(78));
}

} // namespace
} // namespace qv97::conversion::testing
