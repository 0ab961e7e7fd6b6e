/** @file form_rules_test.cpp Each page rule as the federal page pass applies it: last year's page
 * in, this year's whole page out, for the branches of each rule (kept and dropped fields, dates,
 * codes, rows closed up). */
#include "page_fixture.h"

namespace qv97::conversion::testing {
namespace {

/// One page through ConvMulti: last year's page in, this year's whole page expected.
struct RuleCase {
    const char* name;
    std::uint8_t form;
    // Fields and texts are numbered apart, so field 1 and text 1 are different cells: the first
    // form 8 case loses field 1 and keeps text 1.
    Fields oldFields;
    Texts oldTexts;
    // SamePage compares every byte, so a field or text left out of these two lists must come back
    // as 0. The lists therefore state what a rule drops as well as what it keeps.
    Fields newFields;
    Texts newTexts;
};

class FormRulesTest : public PagesTest {
protected:
    // Runs the cases in turn on emptied lists. A page count other than one leaves this helper at
    // once and skips its remaining cases, though not the rest of the calling test; a page with
    // wrong contents is reported and the next case still runs.
    void ExpectCases(const std::vector<RuleCase>& cases) {
        for (const RuleCase& c : cases) {
            SCOPED_TRACE(c.name);
            // Several cases share a form, so a page left over from the case before would break the
            // count of one below.
            DetruitToutPtrMultipage(ctx.pages, ctx.client);
            Add(c.form, PageOf(c.oldFields, c.oldTexts));
            // ConvMulti applies the form's keeping test as well as its rule, so a case must
            // describe a page that passes that test, or the list comes back empty.
            Federal(c.form);
            const std::vector<Forms> pages = PagesOf(c.form);
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_TRUE(SamePage(pages[0], PageOf(c.newFields, c.newTexts)));
        }
    }
};

// The single space in text 1 appears on forms 8, 97, 50 and 141 when nothing the rule keeps is
// left. One kept amount is enough to prevent it, as field 15 = -1 does on form 8, while forms 103
// and 220 end with no byte set.
TEST_F(FormRulesTest, SmallRulesKeepTheirFieldsAndBlankAnEmptyPage) {
    // On form 171 the kept amounts fit field 3 + 6(k - 1) for text k: text 1 goes with field 3 and
    // text 20 with field 117, while field 123 would be row 21 and is dropped like text 21. On
    // forms 129 and 120 a moved value replaces what its target held: field 212 held 9 and ends
    // with the 3 of field 372, and field 70 held 9 and ends with the 2 of field 81.
    ExpectCases({
        {"form 8 keeps fields 14, 15 and text 1",
         8,
         {{14, 100}, {15, 2.5}, {16, 7}, {1, 3}},
         {{1, "Desc"}, {2, "x"}},
         {{14, 100}, {15, 2.5}},
         {{1, "Desc"}}},
        {"form 8 without amounts or text gets a blank", 8, {{16, 7}}, {{2, "x"}}, {}, {{1, " "}}},
        {"form 8 with one amount stays without text", 8, {{15, -1}}, {}, {{15, -1}}, {}},
        {"form 97 keeps fields 17, 18 and text 1",
         97,
         {{17, 1}, {18, 2}, {19, 3}},
         {{1, "abc"}},
         {{17, 1}, {18, 2}},
         {{1, "abc"}}},
        {"form 97 empty gets a blank", 97, {{19, 3}}, {}, {}, {{1, " "}}},
        {"form 50 empty gets a blank", 50, {{1, 5}}, {}, {}, {{1, " "}}},
        {"form 108 keeps text 1 alone", 108, {{1, 5}}, {{1, "T"}, {2, "U"}}, {}, {{1, "T"}}},
        {"form 122 keeps text 1", 122, {}, {{1, "gift"}}, {}, {{1, "gift"}}},
        {"form 141 empty gets a blank", 141, {}, {{3, "x"}}, {}, {{1, " "}}},
        {"form 103 keeps field 3", 103, {{3, 12.34}, {4, 1}}, {}, {{3, 12.34}}, {}},
        {"form 103 without field 3 becomes empty", 103, {{4, 1}}, {{1, "a"}}, {}, {}},
        {"form 220 has no rule: the page is emptied", 220, {{29, 5}}, {{1, "x"}}, {}, {}},
        {"form 171 keeps twenty texts with their amounts",
         171,
         {{3, 1}, {9, 2}, {117, 20}, {4, 9}, {123, 5}},
         {{1, "a"}, {20, "t"}, {21, "no"}},
         {{3, 1}, {9, 2}, {117, 20}},
         {{1, "a"}, {20, "t"}}},
        {"form 180 keeps texts 5-17, 28-30 and fields 150-157",
         180,
         {{149, 1}, {150, 2}, {157, 3}, {158, 4}},
         {{4, "no"}, {5, "a"}, {17, "b"}, {18, "no"}, {28, "c"}, {30, "d"}, {31, "no"}},
         {{150, 2}, {157, 3}},
         {{5, "a"}, {17, "b"}, {28, "c"}, {30, "d"}}},
        {"form 129 keeps its texts and two fields and moves 372 to 212",
         129,
         {{298, 1}, {347, 2}, {372, 3}, {212, 9}, {1, 4}},
         {{6, "a"}, {7, "no"}, {10, "b"}, {19, "c"}, {33, "d"}, {39, "e"}, {62, "f"}, {63, "g"}},
         {{298, 1}, {347, 2}, {212, 3}},
         {{6, "a"}, {10, "b"}, {19, "c"}, {33, "d"}, {39, "e"}, {62, "f"}, {63, "g"}}},
        {"form 120 keeps its texts and field 5 and moves five fields",
         120,
         {{5, 1}, {81, 2}, {358, 3}, {107, 4}, {275, 5}, {288, 6}, {70, 9}},
         {{1, "a"},
          {2, "no"},
          {6, "b"},
          {16, "c"},
          {19, "d"},
          {23, "e"},
          {30, "f"},
          {39, "g"},
          {46, "h"},
          {53, "i"},
          {54, "no"}},
         {{5, 1}, {70, 2}, {209, 3}, {95, 4}, {263, 5}, {276, 6}},
         {{1, "a"},
          {6, "b"},
          {16, "c"},
          {19, "d"},
          {23, "e"},
          {30, "f"},
          {39, "g"},
          {46, "h"},
          {53, "i"}}},
    });
}

TEST_F(FormRulesTest, NoRuleCarriesOverrideEntries) {
    Forms old = PageOf({{14, 5}});
    // The entry names field 14, which form 8 keeps, so its absence afterwards cannot be explained
    // by a dropped field.
    old.O[1].SetNoElem(14);
    old.O[1].Cod = 2;
    Add(8, old);
    Federal(8);
    // The expected page has no override entry, and SamePage compares those bytes too. With at(0)
    // an unexpectedly empty list throws instead of being read past its end.
    EXPECT_TRUE(SamePage(PagesOf(8).at(0), PageOf({{14, 5}})));
}

// The statement form 71 (C 5, S 379, F 340, P 345, Q 220): its dates and code for each code of
// last year, and whether its T1139 income and reserve amount go on.
struct StatementCodeCase {
    const char* name;
    // PageOf puts these in fields 5, 379, 340, 208, 3 and 4 of form 71, in that order.
    double code, S, F, field208, date3, date4;
    double newDate3, newDate4, newCode;
    // When false, fields 345 and 220 must be cleared; when true, they must come through unchanged.
    bool reservesGoOn;
};

// Codes 3 and 4 both become 4 while field 340 holds a reserve and 1 when it holds none. Field 208
// = 1 leaves the new code alone and only ends the reserves: with 500 in field 340, code 3 becomes
// 4 whether field 208 is 1 or 2, but fields 345 and 220 go on only for 2.
TEST_F(FormRulesTest, StatementDatesAndCodesFollowTheCodeOfThePeriod) {
    // Dates move by one calendar year, code 5 excepted, and 0 stays 0. Code 3 replaces a start
    // date by the first day of the new year, 19960601 giving 19970101, and moves only the end,
    // 19970531 to 19980531. Each code 3 case sets field 379, and each case with field 208 = 1 sets
    // field 340, because the federal keeping test would otherwise drop the page before its rule
    // could be seen.
    const StatementCodeCase cases[] = {
        {"code 1 moves its dates on", 1, 0, 0, 0, 19960101, 19961231, 19970101, 19971231, 1, true},
        {"code 5 keeps its dates and becomes 2", 5, 0, 0, 0, 19960315, 19960229, 19960315, 19960229,
         2, true},
        {"code 3 with its column starts the year, reserve claimed", 3, 1, 500, 2, 19960601,
         19970531, 19970101, 19980531, 4, true},
        {"code 3 with its column and field 208 = 1 ends the reserves", 3, 1, 500, 1, 0, 0, 0, 0, 4,
         false},
        {"code 3 with its column and no reserve becomes 1", 3, 1, 0, 0, 0, 0, 0, 0, 1, false},
        {"code 4 with a reserve stays 4", 4, 0, 500, 2, 0, 0, 0, 0, 4, true},
        {"code 4 with a reserve and field 208 = 1 ends the reserves", 4, 0, 500, 1, 0, 0, 0, 0, 4,
         false},
        {"code 4 without a reserve becomes 1", 4, 0, 0, 0, 0, 0, 0, 0, 1, false},
        {"code 2 with a reserve and field 208 = 1 ends the reserves", 2, 0, 500, 1, 0, 0, 0, 0, 2,
         false},
        {"code 2 otherwise goes on", 2, 0, 0, 3, 0, 0, 0, 0, 2, true},
        {"code 0 stays 0", 0, 0, 0, 0, 0, 0, 0, 0, 0, true},
        {"an unknown code is copied; 29 February moves to the 28th", 9, 0, 0, 0, 19960229, 19960229,
         19970228, 19970228, 9, true},
    };
    for (const StatementCodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        DetruitToutPtrMultipage(ctx.pages, ctx.client);
        Add(71, PageOf({{5, c.code},
                        {379, c.S},
                        {340, c.F},
                        {208, c.field208},
                        {3, c.date3},
                        {4, c.date4},
                        {345, 11},
                        {220, 22}}));
        Federal(71);
        const std::vector<Forms> pages = PagesOf(71);
        ASSERT_EQ(pages.size(), 1u);
        // Field 379 is not listed, so last year's column must be cleared. An empty field 208
        // becomes 2, while the values 1, 2 and 3 are copied.
        Fields expected = {{3, c.newDate3},
                           {4, c.newDate4},
                           {5, c.newCode},
                           {340, c.F},
                           {208, c.field208 == 0 ? 2 : c.field208}};
        if (c.reservesGoOn) {
            expected.insert(expected.end(), {{345, 11}, {220, 22}});
        }
        EXPECT_TRUE(SamePage(pages[0], PageOf(expected)));
    }
}

// The code, date and reserve rules are those of form 71, read from other fields. Field 352 shows
// why the moves belong to each form: it goes to 302 on form 72, to 300 on forms 73 and 74 and to
// 299 on form 75.
TEST_F(FormRulesTest, EachStatementFormUsesItsOwnFields) {
    // Each form takes another branch. Form 72 has code 3 with a reserve of 250 and becomes 4; form
    // 73 has code 4 without a reserve, becomes 1 and loses fields 298 and 17; form 74 has code 5,
    // becomes 2 and keeps its dates; form 75 has code 2 and field 208 = 1, so fields 365 and 19 go
    // although the reserve in field 364 stays.
    ExpectCases({
        {"form 72 (C 100, S 358, F 364, P 369, Q 362)",
         72,
         {{100, 3},
          {358, 1},
          {364, 250},
          {208, 2},
          {3, 19960101},
          {369, 1},
          {362, 2},
          {60, 3},
          {18, 4},
          {352, 5},
          {14, 9}},
         {{3, "a"}, {62, "b"}, {14, "no"}},
         {{3, 19970101},
          {100, 4},
          {364, 250},
          {208, 2},
          {369, 1},
          {362, 2},
          {60, 3},
          {14, 4},
          {302, 5}},
         {{3, "a"}, {62, "b"}}},
        {"form 73 (C 18, S 382, F 284, P 298, Q 17)",
         73,
         {{18, 4}, {382, 1}, {298, 1}, {17, 2}, {40, 3}, {425, 4}, {104, 5}, {352, 6}},
         {{4, "a"}, {45, "b"}, {10, "no"}},
         {{18, 1}, {208, 2}, {40, 3}, {425, 4}, {91, 5}, {300, 6}},
         {{4, "a"}, {45, "b"}}},
        {"form 74 (C 193, S 200, F 371, P 372, Q 15)",
         74,
         {{193, 5},
          {200, 1},
          {3, 19960101},
          {4, 19961231},
          {372, 1},
          {15, 2},
          {14, 3},
          {345, 4},
          {425, 5},
          {350, 6},
          {352, 7},
          {348, 8}},
         {{4, "a"}, {69, "b"}, {6, "no"}},
         {{193, 2},
          {3, 19960101},
          {4, 19961231},
          {208, 2},
          {372, 1},
          {15, 2},
          {14, 3},
          {345, 4},
          {425, 5},
          {80, 6},
          {300, 7},
          {374, 8}},
         {{4, "a"}, {69, "b"}}},
        {"form 75 (C 73, S 74, F 364, P 365, Q 19)",
         75,
         {{73, 2}, {208, 1}, {364, 9}, {365, 1}, {19, 2}, {53, 3}, {344, 4}, {352, 5}, {74, 6}},
         {{1, "a"}, {70, "b"}, {18, "no"}},
         {{73, 2}, {208, 1}, {364, 9}, {53, 3}, {344, 4}, {299, 5}},
         {{1, "a"}, {70, "b"}}},
    });
}

// Two ways of closing up meet here. Rows of amounts survive only with a positive amount, so gaps
// vanish; the rows of texts lose only closed rows, so an empty open row still takes up a place.
TEST_F(FormRulesTest, StatementRowsCloseUp) {
    // In the rows of texts, row 1 is closed by field 95. Row 2 (fields 101 and 102, texts 42 and
    // 43) moves to 96, 97, 40 and 41. Rows 3 and 4 are empty but move up as well, so row 5's field
    // 262 lands in row 4, field 111, and not in row 2.
    ExpectCases({
        // PosA rows 2 and 5 hold amounts: they become rows 1 and 2, the amount (column 4) in
        // column 2, a code 6 in column 3 dropped; row 3 has no amount and goes.
        {"form 75 closes up its rows of amounts and keeps the rows of texts not closed",
         75,
         {{125, 1},
          {126, 2},
          {131, 3},
          {134, 40},
          {135, 8},
          {155, 5},
          {156, 6},
          {161, 6},
          {164, 50},
          // PosB: row 1 has a negative amount and goes; row 3 becomes row 1, code 7 dropped.
          {313, 1},
          {322, -5},
          {333, 7},
          {334, 8},
          {335, 9},
          {339, 7},
          {342, 60},
          // PosC of Form023: row 1 is closed (column 4 set) and goes, the others move up.
          {96, 1},
          {95, 1},
          {97, 2},
          {101, 3},
          {102, 4},
          {262, 9}},
         {{40, "a"}, {41, "b"}, {42, "c"}, {43, "d"}},
         {{208, 2},
          {115, 1},
          {116, 40},
          {121, 3},
          {125, 5},
          {126, 50},
          {313, 7},
          {314, 8},
          {315, 60},
          {96, 3},
          {97, 4},
          {111, 9}},
         {{40, "c"}, {41, "d"}}},
        // PosC of Form047: rows with an amount (column 3) close up into column 1; a code 1, 6
        // or 7 in column 2 is dropped.
        {"form 120 closes up its rows by amount",
         120,
         {{190, 4}, {200, 5}, {201, 2}, {83, 70}, {210, 1}, {211, 7}, {93, 80}},
         {},
         {{190, 70}, {191, 2}, {200, 80}},
         {}},
    });
}

TEST_F(FormRulesTest, Form044MovesItsDatesAndClosesUpItsRows) {
    // Row k has its first column in field 28 + 10(k - 1), last year's amount in 37 + 10(k - 1) and
    // its code in 88 + (k - 1); the amount now goes to 29 + 10(k - 1). Row 4 (58, 67, 91) thus
    // becomes row 2 (38, 39, 89). Only the code column drops a 1: field 89 = 1 goes, but the 1 in
    // field 38 is carried to field 28. Texts 11 and 21 are cut to 21 characters.
    ExpectCases({
        {"form 44",
         44,
         {{3, 19960229},
          {5, 1},
          {425, 2},
          {6, 3},
          {117, 2},
          // Row 1 has no amount and goes; rows 2 and 4 become rows 1 and 2; a code 1 is
          // dropped, any other code kept.
          {28, 9},
          {38, 1},
          {47, 100},
          {89, 1},
          {58, 3},
          {67, 200},
          {91, 4}},
         {{1, "a"},
          {9, "no"},
          {11, "abcdefghijklmnopqrstuvwxyz"},
          {21, "0123456789012345678901234"},
          {58, "b"}},
         {{3, 19970228},
          {5, 1},
          {425, 2},
          {117, 2},
          {28, 1},
          {29, 100},
          {38, 3},
          {39, 200},
          {89, 4}},
         {{1, "a"}, {11, "abcdefghijklmnopqrstu"}, {21, "012345678901234567890"}, {58, "b"}}},
        {"form 44 with field 117 = 3 drops it",
         44,
         {{117, 3}, {4, 19961231}},
         {},
         {{4, 19971231}},
         {}},
    });
}

TEST_F(FormRulesTest, Form106ClosesUpTheOpenRowsAndAddsPairs) {
    // Row 3 has no entry at all, yet it is open and keeps its place: it becomes row 2, which is
    // why row 5 becomes row 3 and its field 84 moves to 82.
    const Fields oldFields = {
        // Row 1 has column 7 set and goes; row 4 has column 10 set and goes.
        {80, 9},
        {85, 1},
        {93, 1},
        // Row 2 becomes row 1: columns 5+6 and 12+13 added.
        {81, 1},
        {19, 2},
        {39, 3},
        {24, 10},
        {29, 0.5},
        {45, 4},
        {65, 5},
        {55, 6},
        {60, 100},
        {70, 0.25},
        // Row 5 becomes row 3.
        {84, 7},
    };
    const Texts oldTexts = {{1, "r1"}, {2, "r2"}, {4, "r4"}, {5, "r5"}};
    // Field 23 is 10 + 0.5 and field 59 is 100 + 0.25. The second column of each pair, fields 28
    // and 69 in row 1, must be left empty, or the part already added would be counted twice.
    const Fields newFields = {{80, 1}, {18, 2}, {38, 3},      {23, 10.5}, {44, 4},
                              {64, 5}, {54, 6}, {59, 100.25}, {82, 7}};
    const Texts newTexts = {{1, "r2"}, {3, "r5"}};
    ExpectCases({{"form 106", 106, oldFields, oldTexts, newFields, newTexts}});

    // Form 63 has the same rule, on its pages in the Quebec list.
    Add(63, PageOf(oldFields, oldTexts), kQuebec);
    // The federal pass is called although the pages lie in the Quebec list, so it has to reach
    // that list by itself and leave the federal return selected when it ends.
    Federal(63);
    EXPECT_EQ(ctx.client.TypDeclar, kFederal);
    ASSERT_EQ(PagesOf(63, kQuebec).size(), 1u);
    EXPECT_TRUE(SamePage(PagesOf(63, kQuebec)[0], PageOf(newFields, newTexts)));
    // The mark belongs to the federal table even though the pages are Quebec ones.
    EXPECT_TRUE(Flag(63));
    EXPECT_FALSE(FlagTp1(63));
}

// Form 165's code of last year, what it becomes and how the dates go. Page 0 always passes the
// federal keeping test; a second page that applies keeps the form.
struct Form165Case {
    const char* name;
    double code, field38, field59;
    double newCode, newDate54, newDate55;
};

// Code 3 stays 3 when field 38 is set and otherwise takes the value of field 59, here 2. Code 2
// becomes 3 and is the one case whose start date goes to 19970101; code 4 becomes 1 and is the one
// case whose dates stand still.
TEST_F(FormRulesTest, Form165RecodesAndMovesItsDates) {
    const Form165Case cases[] = {
        {"code 1", 1, 0, 0, 1, 19970301, 19971231},
        {"code 2 starts on the first day", 2, 0, 0, 3, 19970101, 19971231},
        {"code 3 with field 38", 3, 5, 0, 3, 19970301, 19971231},
        {"code 3 without field 38 takes field 59", 3, 0, 2, 2, 19970301, 19971231},
        {"code 4 keeps the dates", 4, 0, 0, 1, 19960301, 19961231},
        {"any other code leaves it 0", 5, 0, 0, 0, 19970301, 19971231},
    };
    for (const Form165Case& c : cases) {
        SCOPED_TRACE(c.name);
        DetruitToutPtrMultipage(ctx.pages, ctx.client);
        Add(165, PageOf({{61, c.code},
                         {38, c.field38},
                         {59, c.field59},
                         {54, 19960301},
                         {55, 19961231},
                         {57, 1},
                         {23, 4},
                         {56, 5},
                         {58, 6}},
                        {{1, "a"}, {3, "b"}, {4, "no"}, {6, "c"}, {10, "d"}, {15, "e"}}));
        // A first page alone would be dropped with the whole form. This second page applies
        // because its field 57 is 0.
        Add(165, PageOf({{57, 0}}));
        Federal(165);
        const std::vector<Forms> pages = PagesOf(165);
        ASSERT_EQ(pages.size(), 2u);
        // Fields 38 and 58 and text 4 must be gone: field 38 helps to choose the new code but is
        // not carried itself.
        EXPECT_TRUE(
            SamePage(pages[0], PageOf({{61, c.newCode},
                                       {59, c.field59},
                                       {54, c.newDate54},
                                       {55, c.newDate55},
                                       {57, 1},
                                       {23, 4},
                                       {56, 5}},
                                      {{1, "a"}, {3, "b"}, {6, "c"}, {10, "d"}, {15, "e"}})));
        // The rule also runs on this page, and must not make up a code or a date where last year
        // had none.
        EXPECT_TRUE(SamePage(pages[1], PageOf({})));
    }
}

} // namespace
} // namespace qv97::conversion::testing
