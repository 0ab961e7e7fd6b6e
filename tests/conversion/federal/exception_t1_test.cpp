/** @file exception_t1_test.cpp The special rules of one person of the federal return: balances
 * less what was used, merged fields, dates moved on, codes recoded, overrides kept and the
 * address split, as last year's values in and this year's values and form marks out. */
#include "conversion/federal/federal_rules.h"
#include "support/rule_fixture.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qv97::conversion::testing {
namespace {

using Fields = std::vector<std::pair<int, double>>;

/// One case: last year's values of the taxpayer, this year's values before the rules (what the
/// model and the transfer left), the host's edition code, and what the rules must give.
struct Case {
    // GoogleTest prints this text through operator<< below, so it is what tells a failing case
    // apart from the others.
    std::string what;
    Fields last;
    // Written to this year's fields before the rules run. A field given here and again in expected
    // with the same number shows that a rule left it alone, as 295 with 9 when last year's 295 is
    // empty.
    Fields before;
    Fields expected;
    // Forms that must carry a mark afterwards. A form named in neither marked nor unmarked is not
    // checked, so the cases with two empty lists say nothing about marks.
    std::vector<int> marked;
    std::vector<int> unmarked;
    // The cases are filled by position, so edition must stay ahead of widowed: a case that needs
    // only widowed has to spell out ' ' first. 'J' stands for a return with a Quebec part and 'Q'
    // for the product's own edition.
    char edition = ' ';
    bool widowed = false;
};

// Must stay in the namespace of Case, where argument-dependent lookup lets GoogleTest find it.
// Without it a failure would show the parameter as raw bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.what;
}

// RuleTest already brings the GoogleTest base class, so only WithParamInterface is added;
// TestWithParam would bring in that base a second time.
class ExceptionT1Cases : public RuleTest, public ::testing::WithParamInterface<Case> {};

// One body serves every row of the table below, each with a fresh fixture, so a row cannot lean on
// what an earlier one stored. The row on balances shows the usual arithmetic: 1062 less 1055 is
// 100 - 30.5 = 69.5 in 1061, and 3857 less 2061 and 3883 is 40 - 15 - 5 = 20 in 3848.
TEST_P(ExceptionT1Cases, GiveThisYearsValuesAndMarks) {
    const Case& c = GetParam();
    ctx.client.Param[10] = c.edition;
    // Being widowed outranks the recoding of field 727: status 1 would become 6, but gives 3 here
    // whatever last year's field 1 held.
    ctx.federal.Veuf = c.widowed;
    for (const auto& [k, v] : c.last) {
        Last(k, v);
    }
    for (const auto& [k, v] : c.before) {
        // Last year's and this year's values are kept apart, so one field number can hold 8 in the
        // first and 9 in the second. That difference is how the cases on field 4133 tell a carried
        // value from one left in place.
        Person().SetN2(k, v);
    }
    // One call runs all the special rules, so their order shows in the results: date 3350 moves to
    // 10197, but a date in 3351 other than 311296 then empties it again and drops form 58. Limits
    // show as well: 3000 + 2000 - 100 + 400 = 5300 is held to 4150 in 3854, and 100 - 500 gives 0.
    ExceptionT1(Person());
    for (const auto& [k, v] : c.expected) {
        // The comparison is exact, so the expected number first makes the same trip through Stored
        // and Value as a field's content. Otherwise a decimal that the stored form rounds could
        // fail although the rule is right.
        EXPECT_EQ(Person().N2(k), Value(Stored(v))) << "field " << k;
    }
    for (const int form : c.marked) {
        EXPECT_TRUE(Person().Input(form)) << "form " << form;
    }
    for (const int form : c.unmarked) {
        // Guards against a mark for a result that came out empty: a balance of 10 less 30 gives 0
        // and must leave its form unmarked.
        EXPECT_FALSE(Person().Input(form)) << "form " << form;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, ExceptionT1Cases, ::testing::Values(
    Case{"field 4601 totals five amounts; 2017 starts at 0; 740 follows a code 1 in 12",
         {{961, 1}, {2240, 2}, {2246, 3}, {960, 4}, {2440, 5.25}},
         {{12, 1}, {2017, 55}},
         {{4601, 15.25}, {740, 1}, {2017, 0}}, {}, {}},
    Case{"field 740 stays for any other code in 12",
         {}, {{12, 2}, {740, 7}}, {{740, 7}}, {}, {}},
    Case{"field 295 filled last year holds 4233",
         {{295, 12}}, {}, {{295, 4233}}, {3}, {}},
    Case{"field 295 empty last year stays as the model has it",
         {}, {{295, 9}}, {{295, 9}}, {}, {3}},
    Case{"choice 1 of 625", {{625, 1}}, {}, {{625, 1}, {630, 0}}, {13}, {}},
    Case{"choice 2 of 625", {{625, 2}}, {{625, 2}}, {{630, 1}, {625, 2}}, {13}, {}},
    Case{"choice 3 of 625", {{625, 3}}, {}, {{646, 1}}, {13}, {}},
    Case{"choice 4 of 625", {{625, 4}}, {}, {{689, 1}}, {13}, {}},
    Case{"choice 5 of 625", {{625, 5}}, {}, {{708, 1}}, {13}, {}},
    Case{"choice 6 of 625 sets no field but marks form 13",
         {{625, 6}}, {}, {{625, 0}, {630, 0}, {646, 0}, {689, 0}, {708, 0}}, {13}, {}},
    Case{"no choice in 625 marks nothing", {}, {}, {}, {}, {13}},
    Case{"balances less what was used",
         {{1062, 100}, {1055, 30.5}, {1140, 80}, {1141, 20}, {166, 50}, {633, 10},
          {3857, 40}, {2061, 15}, {3883, 5}, {2073, 70}, {3990, 69.75}, {2917, 12}, {1064, 2}},
         {},
         {{1061, 69.5}, {1139, 60}, {166, 40}, {3848, 20}, {2072, 0.25}, {3632, 10}},
         {21, 29, 63, 115, 148}, {}},
    Case{"balances used up are 0 and mark nothing",
         {{1062, 10}, {1055, 30}, {1140, 1}, {1141, 2}, {166, 5}, {633, 6},
          {3857, 1}, {2061, 1}, {2073, 3}, {3990, 3}, {2917, 1}, {1064, 2}},
         {{1061, 9}, {1139, 9}, {166, 9}, {3848, 9}, {2072, 9}, {3632, 9}},
         {{1061, 0}, {1139, 0}, {166, 0}, {3848, 0}, {2072, 0}, {3632, 0}},
         {}, {21, 29, 63, 115, 148}},
    Case{"balance 3854 with a part used",
         {{3640, 3000}, {3854, 2000}, {3639, 1500}, {3890, 400}}, {}, {{3854, 3900}}, {24}, {}},
    Case{"balance 3854 at most 4150",
         {{3640, 3000}, {3854, 2000}, {3639, 100}, {3890, 400}}, {}, {{3854, 4150}}, {24}, {}},
    Case{"balance 3854 gone negative is 0",
         {{3640, 100}, {3639, 500}}, {{3854, 9}}, {{3854, 0}}, {}, {24}},
    Case{"merged fields",
         {{1985, 10}, {4085, 2.5}, {3423, 7}, {486, 3}, {930, 1}, {936, 2}, {2828, 4},
          {304, 6}, {3968, 100}, {303, 50}, {3964, 80}},
         {},
         {{1985, 12.5}, {3421, 10}, {936, 3}, {2828, 10}, {3968, 100}},
         {40, 89, 95}, {}},
    Case{"balance 3968 grows by what 303 left",
         {{303, 50}, {3964, 20}}, {}, {{3968, 30}}, {95}, {}},
    Case{"DDMMYY dates: 29 February 1997 does not exist",
         {{3445, 290296}, {3446, 150396}, {2468, 311296}},
         {{2469, 5}},
         {{3445, 280297}, {3446, 150397}, {2468, 311297}, {2469, 5}}, {46, 55}, {}},
    Case{"empty DDMMYY dates mark nothing", {}, {{3445, 5}}, {{3445, 5}}, {}, {46, 55}},
    Case{"YYMMDD dates: 29 February 1997 does not exist",
         {{3670, 960229}, {3671, 950101}}, {}, {{3670, 970228}, {3671, 960101}}, {169}, {}},
    Case{"empty YYMMDD dates mark nothing", {}, {}, {{3670, 0}}, {}, {169}},
    Case{"date 3350 moves to 1 January 1997",
         {{3350, 150696}}, {}, {{3350, 10197}}, {58}, {}},
    Case{"date 3350 of 1 January 1996 stays as carried",
         {{3350, 10196}}, {{3350, 10196}}, {{3350, 10196}}, {58}, {}},
    Case{"date 3351 of 31 December 1996 moves on and keeps form 58",
         {{3351, 311296}}, {{3352, 4}}, {{3351, 311297}, {3352, 4}}, {58}, {}},
    Case{"any other date 3351 drops form 58, even what 3350 just set",
         {{3350, 150696}, {3351, 300696}},
         {{3351, 300696}, {3352, 1}, {3417, 2}, {3424, 3}, {3426, 4}, {3427, 5}, {2974, 6}},
         {{3350, 0}, {3351, 0}, {3352, 0}, {3417, 0}, {3424, 0}, {3426, 0}, {3427, 0},
          {2974, 0}},
         {}, {58}},
    Case{"without a Quebec return 3637 becomes 2092",
         {{3637, 42}}, {}, {{2092, 42}}, {64}, {}, ' '},
    Case{"with a Quebec return 2092 is left to the Quebec steps",
         {{3637, 42}}, {{2092, 7}}, {{2092, 7}}, {}, {64}, 'J'},
    Case{"field 422 carried when 2281 is 1",
         {{2281, 1}, {422, 300}}, {}, {{422, 300}}, {83}, {}},
    Case{"field 422 not carried otherwise",
         {{2281, 2}, {422, 300}}, {{422, 5}}, {{422, 5}}, {}, {83}},
    Case{"528 becomes 493", {{528, 11}}, {{493, 5}}, {{493, 11}}, {89}, {}},
    Case{"a return coded 13 keeps 493 and still marks form 89 for it",
         {{12, 13}, {528, 11}}, {{493, 5}}, {{493, 5}}, {89}, {}},
    Case{"balance 2227 when the amounts exceed what was used",
         {{756, 100}, {758, 10}, {760, 20}, {2227, 50}, {966, 10}, {964, 30}, {2243, 5},
          {2248, 5}},
         {}, {{2227, 30}}, {107}, {}},
    Case{"balance 2227 under the limit of 964",
         {{756, 90}, {2227, 50}, {966, 10}, {964, 100}}, {}, {{2227, 70}}, {107}, {}},
    Case{"balance 2227 when what was used takes all",
         {{756, 500}, {2227, 50}, {966, 10}, {964, 30}, {761, 70}}, {}, {{2227, 20}}, {107}, {}},
    Case{"balance 2227 is 0 when 761 takes all",
         {{756, 500}, {2227, 50}, {964, 30}, {761, 100}}, {{2227, 9}}, {{2227, 0}}, {}, {107}},
    Case{"balance 2024 from 2978",
         {{2978, 100}, {3827, 900}, {2024, 900}, {79, 30}, {1256, 20}}, {}, {{2024, 50}}, {110}, {}},
    Case{"balance 2024 from 3827 and 2024 when 2978 is empty",
         {{3827, 100}, {2024, 50}, {79, 30}, {1256, 20}}, {}, {{2024, 100}}, {110}, {}},
    Case{"balance 1240 and the rest of 466",
         {{466, 1000}, {1242, 100}, {1245, 50}, {970, 25}, {971, 25}, {1240, 300},
          {1241, 100}, {968, 50}, {1243, 10}, {1244, 20}, {969, 20}},
         {}, {{1240, 500}, {3143, 500}}, {110}, {}},
    Case{"balance 1240 limited by the amounts it came from",
         {{466, 1000}, {1240, 200}}, {}, {{1240, 200}, {3143, 800}}, {110}, {}},
    Case{"nothing in 466 leaves 1240 and 3143 at 0",
         {{1240, 200}}, {{1240, 9}, {3143, 9}}, {{1240, 0}, {3143, 0}}, {}, {110}},
    Case{"marital status 0 takes last year's field 1", {{1, 4}}, {{727, 0}}, {{727, 4}}, {}, {}},
    Case{"marital status 1 becomes 6", {}, {{727, 1}}, {{727, 6}}, {}, {}},
    Case{"marital status 2 becomes 1", {}, {{727, 2}}, {{727, 1}}, {}, {}},
    Case{"marital status 3 becomes 5", {}, {{727, 3}}, {{727, 5}}, {}, {}},
    Case{"marital status 4 stays 4", {}, {{727, 4}}, {{727, 4}}, {}, {}},
    Case{"marital status 5 becomes 3", {}, {{727, 5}}, {{727, 3}}, {}, {}},
    Case{"marital status 6 becomes 7", {}, {{727, 6}}, {{727, 7}}, {}, {}},
    Case{"marital status 7 becomes 2", {}, {{727, 7}}, {{727, 2}}, {}, {}},
    Case{"marital status 8 stays", {}, {{727, 8}}, {{727, 8}}, {}, {}},
    Case{"widowed whatever last year held", {{1, 2}}, {{727, 1}}, {{727, 3}}, {}, {}, ' ', true},
    Case{"widowed with status 0 too", {{1, 2}}, {}, {{727, 3}}, {}, {}, ' ', true},
    Case{"field 1000 carried while the other person lives",
         {{1000, 1}}, {{1000, 9}}, {{1000, 1}}, {}, {}},
    Case{"field 4133 carried in the product's own edition",
         {{4133, 8}}, {{4133, 9}}, {{4133, 8}}, {}, {}, 'Q'},
    Case{"field 4133 not carried in another edition",
         {{4133, 8}}, {{4133, 9}}, {{4133, 9}}, {}, {}, 'J'}
));
// clang-format on

class ExceptionT1Test : public RuleTest {
protected:
    // Reads this year's text, so it shows what the rules left only when called after ExceptionT1.
    std::string Text(int k, std::uint8_t person = 1) { return Person(person).A2(k).str(); }
};

// Stands outside the table because it needs a value of the second person, while the table's loop
// fills last year's values of the taxpayer alone.
TEST_F(ExceptionT1Test, Field1000StaysWhenTheOtherPersonDied) {
    Last(1000, 1);
    // The date goes to person 2 although the rules run for person 1: whether field 1000 is carried
    // depends on the other person's field 49.
    Last(49, 19960704, 2);
    // The 9 differs from last year's 1, so a carried value could not pass for an untouched one.
    Person().SetN2(1000, 9.0);
    ExceptionT1(Person());
    EXPECT_EQ(Person().N2(1000), 9.0);
}

// The address texts are carried as whole groups, not field by field. The taxpayer starts with none
// of them and receives last year's; the spouse has one text in each group, which is enough to hold
// back the rest.
TEST_F(ExceptionT1Test, CarriesAddressTextsOnlyWhereThisYearHasNone) {
    for (const int k : {181, 182, 183, 184, 185, 524, 178, 179, 180}) {
        // Each text ends in its own field number, so one that landed in the wrong field would be
        // noticed.
        LastText(k, "last " + std::to_string(k));
    }
    Last(800, 3);
    ExceptionT1(Person());
    EXPECT_EQ(Text(181), "last 181");
    EXPECT_EQ(Text(524), "last 524");
    EXPECT_EQ(Text(178), "last 178");
    EXPECT_EQ(Text(180), "last 180");
    EXPECT_EQ(Person().N2(800), 3.0);
    EXPECT_TRUE(Person().Input(4));

    // This year's texts already there: neither group is carried, and nothing is marked.
    const PersonView spouse = Person(2);
    for (const int k : {181, 182, 179}) {
        LastText(k, "last", 2);
    }
    Last(800, 3, 2);
    // Field 182 stays empty this year although last year has a text for it. A rule that looked at
    // each field alone would fill it and mix two addresses.
    spouse.SetA2(181, TypAlpha("this year"));
    // The text sits in 180 while 179 is empty, so a later field of the group blocks the earlier
    // ones too.
    spouse.SetA2(180, TypAlpha("this year"));
    ExceptionT1(spouse);
    EXPECT_EQ(Text(181, 2), "this year");
    EXPECT_EQ(Text(182, 2), "");
    EXPECT_EQ(Text(179, 2), "");
    // The numeric field 800 follows the texts: it was carried as 3 for the taxpayer and stays 0
    // here.
    EXPECT_EQ(spouse.N2(800), 0.0);
    EXPECT_FALSE(spouse.Input(4));
}

TEST_F(ExceptionT1Test, DroppingForm58EmptiesItsTexts) {
    // The date is DDMMYY held as a number, so 1 January 1996 loses its leading zero and reads
    // 10196. It is not 311296, the one filled date that keeps form 58.
    Last(3351, 10196);
    for (const int k : {283, 284, 285}) {
        Person().SetA2(k, TypAlpha("carried"));
    }
    // The mark is set by hand so that its absence at the end proves that the rule took it away,
    // not merely that nobody set it.
    Person().SetInput(58);
    ExceptionT1(Person());
    EXPECT_EQ(Text(283), "");
    EXPECT_EQ(Text(284), "");
    EXPECT_EQ(Text(285), "");
    EXPECT_FALSE(Person().Input(58));
}

// The code kept for a field goes into the federal override table and also decides whose forms 29
// and 111 are marked. The table has one entry per field for the couple, and the code says which
// person it concerns.
TEST_F(ExceptionT1Test, KeepsLastYearsOverridesOfFields508And2180) {
    struct OverrideCase {
        std::uint8_t kept;
        bool taxpayer, spouse;
    };
    const OverrideCase cases[] = {
        {override_code::kNone, false, false},
        {override_code::kBoth, true, true},
        {override_code::kTaxpayer, true, false},
        {override_code::kSpouse, false, true},
    };
    for (const OverrideCase& c : cases) {
        // The cast makes the trace print a number; a std::uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(static_cast<int>(c.kept));
        // The four cases share one fixture. Without this reset the marks set for kBoth would still
        // be there when kTaxpayer expects none for the spouse.
        ctx.client.TabInput->items = {};
        ctx.federal.TabOver508 = c.kept;
        ctx.federal.TabOver2180 = c.kept;
        // Each run marks only its own person. The table is checked after both runs, so the second
        // one must not disturb the code that the first one wrote.
        ExceptionT1(Person(1));
        ExceptionT1(Person(2));
        EXPECT_EQ((*ctx.client.TableOverT1)[508], c.kept);
        EXPECT_EQ((*ctx.client.TableOverT1)[2180], c.kept);
        EXPECT_EQ(Person(1).Input(29), c.taxpayer);
        EXPECT_EQ(Person(1).Input(111), c.taxpayer);
        EXPECT_EQ(Person(2).Input(29), c.spouse);
        EXPECT_EQ(Person(2).Input(111), c.spouse);
    }
    EXPECT_EQ((*ctx.client.TableOverTp1)[508], 0);
}

// The split follows the first blank after control characters and blanks are trimmed from both
// ends. The number keeps at most 6 characters and the street at most 24. In "1234567 Sherbrooke"
// the 7 is lost, but with no blank, as in "ABCDEFGHIJ", the first 6 become the number and the
// rest, "GHIJ", the street.
TEST_F(ExceptionT1Test, SplitsTheAddressIntoCivicNumberAndStreetInTheProductsEdition) {
    struct AddressCase {
        std::string address, number, street;
    };
    // The literals with \xA0 are broken in two because a hex escape takes every hex digit after it
    // and would swallow the 12.
    const AddressCase cases[] = {
        {"  123 Rue Laurier  ", "123", "Rue Laurier"},
        {"1234567 Sherbrooke", "123456", "Sherbrooke"},
        {"ABCDEFGHIJ", "ABCDEF", "GHIJ"},
        {"123", "123", ""},
        {"123456", "123456", ""},
        {"", "", ""},
        {" \t\x01 ", "", ""},
        {"\t12 \xC9rable\x1F", "12", "\xC9rable"},
        {"\xA0"
         "12 Elm",
         "\xA0"
         "12",
         "Elm"}, // a no-break space is not a blank
        {"10 Avenue du Parc-Lafontaine-Est", "10", "Avenue du Parc-Lafontain"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", "ABCDEF", "GHIJKLMNOPQRSTUVWXYZ0123"},
        {"12  Main", "12", " Main"}, // only the first blank separates
    };
    // The split is done only when the edition code equals the product's own; the last part of the
    // test uses 'J' to show both fields left alone.
    ctx.client.Param[10] = ctx.store.ProductCode;
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.address);
        LastText(3, c.address);
        // Both fields start filled, so the empty addresses prove that they are overwritten even
        // with nothing to split. The source is last year's text, not "transferred".
        Person().SetA2(3, TypAlpha("transferred"));
        Person().SetA2(447, TypAlpha("model"));
        ExceptionT1(Person());
        EXPECT_EQ(Text(447), c.number);
        EXPECT_EQ(Text(3), c.street);
    }

    ctx.client.Param[10] = 'J';
    LastText(3, "123 Rue Laurier");
    Person().SetA2(3, TypAlpha("transferred"));
    Person().SetA2(447, TypAlpha("model"));
    ExceptionT1(Person());
    EXPECT_EQ(Text(447), "model");
    EXPECT_EQ(Text(3), "transferred");
}

} // namespace
} // namespace qv97::conversion::testing
