/** @file form220_and_couple_test.cpp Form 220 read from last year's page as it was loaded, and the
 * couple's gifts and medical expenses packed onto one page of their own. */
#include "conversion/federal/federal_rules.h"
#include "support/rule_fixture.h"

#include <string>
#include <vector>

namespace qv97::conversion::testing {
namespace {

class Form220Test : public RuleTest {
protected:
    /// What the page pass does to form 220 before Form220 runs: every page emptied, the form
    /// marked.
    void EmptyForm220AsThePagePassDoes(std::uint8_t person = 1) {
        for (TypFormsPtr p = GetPtrMultiPage(ctx.pages, person, 220, kFederal, false); p != nullptr;
             p = p->Next) {
            InitRecSummary(p->Page);
        }
        // The mark is set again by hand because Form220 has to leave it standing while it removes
        // the pages.
        Person(person).SetInput(220);
    }
};

TEST_F(Form220Test, Field4753TellsWhetherLastYearsFirstPageShowedAmounts) {
    struct Case {
        std::vector<std::pair<int, double>> slots;
        double expected;
    };
    // Amounts that cancel out count as none: 10 - 4 - 3 - 2 leaves 1 and gives 1, while 10 - 10
    // leaves 0 and gives 0.
    const Case cases[] = {
        {{{29, 0.01}}, 1},
        {{{29, -5}, {47, 1}}, 1},
        {{{47, 10}, {48, -4}, {49, -3}, {50, -2}}, 1},
        {{{47, 10}, {50, -10}}, 0},
        {{{96, 0.5}}, 1},
        {{{97, 3}, {99, -3}}, 0},
        {{{1, 500}, {30, 500}, {100, 500}}, 0}, // slots the rule does not read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Forms& page = AddPage(220);
        for (const auto& [k, v] : c.slots) {
            page.N[k] = Stored(v);
        }
        AddPage(220).N[29] = Stored(1000); // a second page is not read
        // The 7 is neither possible answer, so the check also proves that the rule wrote the
        // field.
        Person().SetN2(4753, 7.0);

        // Must come before the pages are emptied. Form220 reads the page kept here; taken
        // afterwards, it would be blank and each case would give 0.
        KeepLastYearsForm220(Person());
        EmptyForm220AsThePagePassDoes();
        Form220(Person());

        EXPECT_EQ(Person().N2(4753), c.expected);
        // The emptied pages are gone after the rule, which also lets the next case start with a
        // list of its own.
        EXPECT_TRUE(PagesOf(220).empty());
        EXPECT_TRUE(Person().Input(220));
    }
}

TEST_F(Form220Test, EachPersonReadsTheirOwnPageAndAPersonWithoutOneKeepsTheField) {
    AddPage(220, kFederal, 2).N[29] = Stored(5);
    KeepLastYearsForm220(Person(1));
    KeepLastYearsForm220(Person(2));
    EmptyForm220AsThePagePassDoes(2);
    // Person 1 has no page, which differs from a page without amounts: the field must stay 7 and
    // not become 0.
    Person(1).SetN2(4753, 7.0);
    Form220(Person(1));
    Form220(Person(2));
    EXPECT_EQ(Person(1).N2(4753), 7);
    EXPECT_EQ(Person(2).N2(4753), 1);
    EXPECT_TRUE(PagesOf(220, kFederal, 2).empty());

    // A kept page is read once: a second run of the rule finds nothing kept.
    Person(2).SetN2(4753, 7.0);
    Form220(Person(2));
    EXPECT_EQ(Person(2).N2(4753), 7);
}

class CoupleFormsTest : public RuleTest {
protected:
    // The packed page belongs to the couple, so it sits in one person's list while the form is
    // marked for both.
    bool MarkedForBoth(int form) { return Person(1).Input(form) && Person(2).Input(form); }
};

// Row i has its text in A[i] and its amount in N[99 + i], for i from 19 to 50. A row with either
// one is kept, and the order stays: rows 20, 25, 30 and 50 become 19, 20, 21 and 22.
TEST_F(CoupleFormsTest, GiftsCloseUpFromRow19OnAPageOfTheirOwn) {
    Forms& old = AddPage(182);
    old.A[1] = TypAlpha("dropped");
    old.N[1] = Stored(5);
    old.A[18] = TypAlpha("row 18 is not a gift row");
    old.A[20] = TypAlpha("Centraide");
    old.N[99 + 25] = Stored(100);
    old.A[30] = TypAlpha("Croix-Rouge");
    old.N[99 + 30] = Stored(50.5);
    old.A[50] = TypAlpha("last row");
    old.N[99 + 51] = Stored(9); // past the gift rows
    AddPage(182).A[19] = TypAlpha("a second page is dropped");

    ConvDonsDeCharite(ctx);

    const std::vector<Forms> pages = PagesOf(182);
    ASSERT_EQ(pages.size(), 1u);
    const Forms& packed = pages[0];
    EXPECT_EQ(packed.A[19].str(), "Centraide");
    // Centraide had no amount, and the 100 of row 25 must not slide up beside it: a text and an
    // amount move together as one row.
    EXPECT_EQ(Value(packed.N[118]), 0);
    EXPECT_EQ(packed.A[20].str(), "");
    EXPECT_EQ(Value(packed.N[119]), 100);
    EXPECT_EQ(packed.A[21].str(), "Croix-Rouge");
    EXPECT_EQ(Value(packed.N[120]), 50.5);
    EXPECT_EQ(packed.A[22].str(), "last row");
    EXPECT_EQ(Value(packed.N[121]), 0);
    // The rows left over must be blank, or a gift would appear both in its old place and in its
    // new one.
    for (int i = 23; i <= 50; ++i) {
        EXPECT_TRUE(packed.A[i].empty()) << i;
        EXPECT_TRUE(packed.N[99 + i].IsZero()) << i;
    }
    EXPECT_TRUE(packed.A[1].empty());
    EXPECT_TRUE(packed.A[18].empty());
    EXPECT_TRUE(packed.N[1].IsZero());
    EXPECT_TRUE(packed.N[150].IsZero());
    EXPECT_TRUE(MarkedForBoth(182));
}

// Row 18 is filled but lies just before the gift rows, so it cannot keep the form alive.
TEST_F(CoupleFormsTest, AllGiftRowsEmptyLeaveNoFormAndNoMarks) {
    Forms& old = AddPage(182);
    old.A[18] = TypAlpha("outside the rows");
    old.N[99 + 18] = Stored(10);
    ConvDonsDeCharite(ctx);
    EXPECT_TRUE(PagesOf(182).empty());
    EXPECT_FALSE(Person(1).Input(182));
    EXPECT_FALSE(Person(2).Input(182));

    ConvDonsDeCharite(ctx); // no page at all
    EXPECT_TRUE(PagesOf(182).empty());
}

TEST_F(CoupleFormsTest, MedicalExpensesKeepTexts39And40Only) {
    struct Case {
        std::string text39, text40;
        bool kept;
    };
    const Case cases[] = {
        {"Dr Roy", "", true},
        {"", "Pharmacie", true},
        {"Dr Roy", "Pharmacie", true},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text39 + "|" + c.text40);
        // The cases share one fixture, so the marks of a kept case must go before the case that
        // expects none.
        ctx.client.TabInput->items = {};
        Forms& old = AddPage(43);
        old.A[39] = TypAlpha(c.text39);
        old.A[40] = TypAlpha(c.text40);
        old.A[1] = TypAlpha("dropped");
        old.N[5] = Stored(300);
        AddPage(43).A[39] = TypAlpha("a second page is dropped");

        ConvFraisMedicaux(ctx);

        const std::vector<Forms> pages = PagesOf(43);
        EXPECT_EQ(MarkedForBoth(43), c.kept);
        if (!c.kept) {
            EXPECT_TRUE(pages.empty());
            // No page is left in this case, so pages[0] below would read past the end of an empty
            // vector.
            continue;
        }
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].A[39].str(), c.text39);
        EXPECT_EQ(pages[0].A[40].str(), c.text40);
        EXPECT_TRUE(pages[0].A[1].empty());
        EXPECT_TRUE(pages[0].N[5].IsZero());
        // Removes the packed page; otherwise the next case's page would be added behind it and
        // would no longer be the first.
        Person().DestroyPages(43);
    }
}

} // namespace
} // namespace qv97::conversion::testing
