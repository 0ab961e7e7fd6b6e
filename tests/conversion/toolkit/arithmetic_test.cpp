/** @file arithmetic_test.cpp The arithmetic of the rules: rounding once on store, the kept-positive
 * amount, the two roundings of a fraction and the three date roll-forwards. */
#include "conversion/toolkit/arithmetic.h"

#include <gtest/gtest.h>

namespace qv97::conversion {
namespace {

TEST(RuleArithmetic, AmountsRoundOnceWhenStoredAndFractionsRoundAsTheRulesSay) {
    // A sum of cents is kept in double until it is stored; the stored value reads back as the
    // nearest 6-byte real, so 0.1 + 0.2 stores as 0.3 does.
    EXPECT_TRUE(Stored(0.1 + 0.2).SameBytes(Stored(0.3)));
    EXPECT_EQ(Value(Stored(1234.56)), Value(Stored(1234.56)));

    struct Case {
        double in, pn, nearest, whole;
    };
    const Case cases[] = {
        {2.5, 2.5, 3.0, 2.0},    {-2.5, 0.0, -3.0, -2.0}, {2.9, 2.9, 3.0, 2.0},
        {-2.9, 0.0, -3.0, -2.0}, {0.0, 0.0, 0.0, 0.0},    {4.49, 4.49, 4.0, 4.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PN(c.in), c.pn) << c.in;
        EXPECT_EQ(Nearest(c.in), c.nearest) << c.in;
        EXPECT_EQ(WholePart(c.in), c.whole) << c.in;
    }
    EXPECT_EQ(Min(3.0, -1.0), -1.0);
    EXPECT_EQ(Min(-1.0, 3.0), -1.0);
}

TEST(RuleArithmetic, DatesMoveOnOneYearAndTheTwentyNinthOfFebruaryBecomesTheTwentyEighth) {
    struct Case {
        double (*rollForward)(double);
        double last, next;
    };
    const Case cases[] = {
        {NextYearDDMMYY, 150396, 150397},       {NextYearDDMMYY, 290296, 280297},
        {NextYearDDMMYY, 310196, 310197},       {NextYearYYMMDD, 960229, 970228},
        {NextYearYYMMDD, 961231, 971231},       {NextYearYYYYMMDD, 19960229, 19970228},
        {NextYearYYYYMMDD, 19961231, 19971231}, {NextYearYYYYMMDD, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rollForward(c.last), c.next) << c.last;
    }
}

} // namespace
} // namespace qv97::conversion
