/** @file quebec_conversion_test.cpp qv97conv on a couple with a Quebec and a federal return:
 * last year's Quebec values reach this year's federal fields, the form 174 pages of both
 * returns move their slots, and this year's file holds the rebuilt Alt-Q selections. */
#include "selection.h"
#include "support/conversion_run.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace qv97::conversion {
namespace {

using test::R;

using test::Selection;

std::vector<Selection> SelectionsOf(const ClientModel& c) {
    std::vector<Selection> list;
    for (const TypTransfert& t : c.TransSel->items) {
        if (t.cj != 0) {
            list.push_back(Selection::Of(t));
        }
    }
    return list;
}

class QuebecConversionTest : public test::ConversionRun {
protected:
    /// Last year's couple: the spouse's return prepared with the taxpayer's, the selections
    /// kept, and form 174 in both returns.
    test::ClientBuilder& Couple(char edition) {
        test::ClientBuilder& last = LastYear('F', edition);
        TableNumerique& T1 = last.T1();
        TableNumerique& Tp1 = last.Tp1();
        T1[1][1000] = R(1);
        T1[1][12] = R(1);
        // Quebec values that are federal ones this year.
        Tp1[1][127] = R(500);  // -> federal 1379, form 41
        Tp1[1][3214] = R(75);  // -> federal 4191, form 55
        Tp1[1][1517] = R(10);  // -> federal 2849, and Quebec 1022 with 1520
        Tp1[1][1520] = R(20);  // -> federal 2965
        Tp1[2][1068] = R(250); // -> federal 3844, form 76
        (*last.c.ATp1)[1][282].Assign("Fran\xE7ois");
        // Quebec values offered to the federal return.
        Tp1[1][664] = R(1234); // federal 72, which receives 42 this year
        T1[1][1591] = R(42);
        Tp1[1][1303] = R(80); // federal 473, which receives the same 80
        T1[1][474] = R(80);
        Tp1[2][243] = R(55); // federal 933 of the spouse, 60 this year
        T1[2][933] = R(60);
        Tp1[1][415] = R(100); // federal 1560 = 415 + 449, the same this year
        Tp1[1][449] = R(20.5);
        T1[1][1561] = R(120.5);
        // Pages of form 106 (Quebec form 63) and statement 71 that differ in one amount each.
        last.NewPage(63, '3', 1).N[19] = R(300);
        last.NewPage(106, '1', 1).N[19] = R(250);
        Forms& q71 = last.NewPage(71, '3', 1);
        q71.N[5] = R(2);
        q71.N[352] = R(48200);
        Forms& f71 = last.NewPage(71, '1', 1);
        f71.N[5] = R(2);
        f71.N[302] = R(48000);
        f71.N[352] = R(48000);
        // Form 174 in both returns.
        Forms& f174 = last.NewPage(174, '1', 1);
        f174.N[4] = R(11);
        f174.N[116] = R(1);
        f174.N[117] = R(2);
        last.NewPage(174, '3', 1).N[4] = R(7);
        return last;
    }
};

TEST_F(QuebecConversionTest, QuebecValuesReachTheFederalReturnAndTheSelectionsAreRebuilt) {
    Couple('J');
    test::Converted out;
    ASSERT_NO_FATAL_FAILURE(Convert(out));

    EXPECT_EQ(out.T1(1, 1379), 500);
    EXPECT_EQ(out.T1(1, 4191), 75);
    EXPECT_EQ(out.T1(1, 2849), 10);
    EXPECT_EQ(out.T1(1, 2965), 20);
    EXPECT_EQ(out.T1(2, 3844), 250);
    EXPECT_EQ((*out.r.client.AT1)[1][577].view(), "Fran\xE7ois");
    EXPECT_TRUE(out.Flag(41));
    EXPECT_TRUE(out.Flag(55));
    EXPECT_TRUE(out.Flag(76, 2));
    EXPECT_FALSE(out.Flag(76, 1));
    EXPECT_EQ(out.Tp1(1, 1022), 30);

    const std::vector<Selection> list = SelectionsOf(out.r.client);
    const auto has = [&list](const Selection& s) {
        return std::find(list.begin(), list.end(), s) != list.end();
    };
    EXPECT_TRUE(has({1, 0, 89, 72, 1234})) << ::testing::PrintToString(list);
    EXPECT_TRUE(has({2, 0, 95, 933, 55}));
    EXPECT_TRUE(has({1, 1, 106, 19, 300}));
    EXPECT_TRUE(has({1, 1, 71, 302, 48200}));
    EXPECT_TRUE(std::none_of(list.begin(), list.end(), [](const Selection& s) {
        return s.elem == 473 || s.elem == 1560; // the values agree
    }));
    EXPECT_TRUE(out.Flag(89));
    EXPECT_TRUE(out.Flag(95, 2));
    EXPECT_TRUE(out.Flag(106));

    // The Quebec statement is dropped for its federal copy; Quebec form 63 stays.
    EXPECT_TRUE(out.PagesOf(71, '3', 1).empty());
    EXPECT_EQ(out.PagesOf(71, '1', 1).size(), 1u);
    EXPECT_EQ(out.PagesOf(63, '3', 1).size(), 1u);

    const std::vector<Forms> f174 = out.PagesOf(174, '1', 1);
    ASSERT_EQ(f174.size(), 1u);
    EXPECT_EQ(f174[0].N[55].ToDouble(), 11);
    EXPECT_EQ(f174[0].N[168].ToDouble(), 3);
    EXPECT_EQ(f174[0].N[4].ToDouble(), 0);
    EXPECT_TRUE(out.Flag(174));
    const std::vector<Forms> q174 = out.PagesOf(174, '3', 1);
    ASSERT_EQ(q174.size(), 1u);
    EXPECT_EQ(q174[0].N[103].ToDouble(), 7);
}

TEST_F(QuebecConversionTest, WithoutAQuebecReturnOnlyTheFederalForm174Moves) {
    Couple(' ');
    test::Converted out;
    ASSERT_NO_FATAL_FAILURE(Convert(out));

    EXPECT_EQ(out.T1(1, 1379), 0);
    EXPECT_FALSE(out.Flag(41));
    EXPECT_TRUE(SelectionsOf(out.r.client).empty());
    const std::vector<Forms> f174 = out.PagesOf(174, '1', 1);
    ASSERT_EQ(f174.size(), 1u);
    EXPECT_EQ(f174[0].N[55].ToDouble(), 11);
    EXPECT_TRUE(out.Flag(174));
}

} // namespace
} // namespace qv97::conversion
