/** @file person_view_test.cpp The view a rule has of one person: the right return's tables and
 * marks, the other person, and the client's selection never changed by it. */
#include "conversion/toolkit/person_view.h"
#include "support/rule_fixture.h"

namespace qv97::conversion::testing {
namespace {

// Adds nothing to RuleTest. The checks on CJ and TypDeclar that close the second test count on the
// fixture starting with person 1 of the federal return selected.
class PersonViewTest : public RuleTest {};

TEST_F(PersonViewTest, ReadsAndWritesTheTablesOfItsOwnReturnAndPerson) {
    // Field 218 of person 2 holds 1 in the federal table and 7 in the Quebec one, so a read from
    // the wrong return shows as the wrong number.
    Last(218, 1.0, 2);
    (*ctx.client.NTp1)[2][218] = Stored(7.0);
    const PersonView spouse = Person(1).Other();
    EXPECT_EQ(spouse.Person(), 2);
    EXPECT_EQ(spouse.N(218), 1.0);
    spouse.SetN2(300, 0.1 + 0.2);
    EXPECT_TRUE(spouse.RawN2(300).SameBytes(Stored(0.3)));
    EXPECT_EQ(Person(1).N2(300), 0.0);
    spouse.SetInput(77);
    EXPECT_TRUE((*ctx.client.TabInput)[2][77]);
    EXPECT_FALSE((*ctx.client.TabInputTp1)[2][77]);

    ctx.client.SelectDeclaration(kQuebec);
    const PersonView quebecSpouse(ctx, 2);
    ctx.client.SelectDeclaration(kFederal); // the view keeps the return it was made for
    EXPECT_EQ(quebecSpouse.N(218), 7.0);
    quebecSpouse.SetOver(10, override_code::kSpouse);
    // The override tables are indexed by field alone, with no person, so only the return tells the
    // two apart.
    EXPECT_EQ((*ctx.client.TableOverTp1)[10], override_code::kSpouse);
    EXPECT_EQ((*ctx.client.TableOverT1)[10], override_code::kNone);
}

TEST_F(PersonViewTest, ReachesEachPersonsPagesInBothReturnsWithoutChangingTheSelection) {
    // Person 2 has form 63 in Quebec only: the federal view must find it as the other return's
    // page and find none of its own.
    AddPage(63, kQuebec, 2).N[1] = Stored(5.0);
    AddPage(71, kFederal, 1).N[1] = Stored(1.0);
    const PersonView spouse = Person(2);
    ASSERT_NE(spouse.FirstPageOfOtherReturn(63), nullptr);
    EXPECT_EQ(Value(spouse.FirstPageOfOtherReturn(63)->Page.N[1]), 5.0);
    EXPECT_EQ(spouse.FirstPage(63), nullptr);
    AddPage(71, kQuebec, 1);
    Person(1).DestroyPages(71);
    EXPECT_TRUE(PagesOf(71).empty());
    EXPECT_EQ(PagesOf(71, kQuebec).size(), 1u);
    EXPECT_EQ(PagesOf(63, kQuebec, 2).size(), 1u);
    Person(1).DestroyPagesOfOtherReturn(71);
    EXPECT_TRUE(PagesOf(71, kQuebec).empty());
    spouse.DestroyPagesOfOtherReturn(63);
    EXPECT_TRUE(PagesOf(63, kQuebec, 2).empty());
    EXPECT_EQ(ctx.client.CJ, 1);
    EXPECT_EQ(ctx.client.TypDeclar, kFederal);
}

TEST(SelectionGuard, PutsBackTheReturnAndThePersonsHoweverTheScopeEnds) {
    ClientModel c;
    c.AllocateTables();
    c.SelectDeclaration('1');
    c.SetPerson(1);
    try {
        const SelectionGuard kept(c);
        c.SelectDeclaration('3');
        c.SetPerson(2);
        // Unwinding to the handler runs the guard's destructor, while c, declared outside the try,
        // is still there to be checked.
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(c.TypDeclar, '1');
    // N and TableOver point into the selected return's tables, so they must go back together with
    // the letter.
    EXPECT_EQ(c.N, c.NT1.get());
    EXPECT_EQ(c.TableOver, c.TableOverT1.get());
    EXPECT_EQ(c.CJ, 1);
    EXPECT_EQ(c.SP, 2);
}

} // namespace
} // namespace qv97::conversion::testing
