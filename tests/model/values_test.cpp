/** @file values_test.cpp The 6-byte real and the length-prefixed string. */
#include "model/values.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace qv97::model {
namespace {

Real48 Bytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4,
             std::uint8_t b5) {
    return Real48{{b0, b1, b2, b3, b4, b5}};
}

TEST(Real48, KnownEncodings) {
    struct Case {
        double value;
        Real48 bytes;
    };
    const std::vector<Case> cases = {
        {1.0, Bytes(0x81, 0, 0, 0, 0, 0)},    {-1.0, Bytes(0x81, 0, 0, 0, 0, 0x80)},
        {2.0, Bytes(0x82, 0, 0, 0, 0, 0)},    {0.5, Bytes(0x80, 0, 0, 0, 0, 0)},
        {1.5, Bytes(0x81, 0, 0, 0, 0, 0x40)}, {10.0, Bytes(0x84, 0, 0, 0, 0, 0x20)},
        {0.0, Bytes(0, 0, 0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Real48::FromDouble(c.value).SameBytes(c.bytes)) << c.value;
        EXPECT_EQ(c.bytes.ToDouble(), c.value);
    }
}

TEST(Real48, ExponentZeroIsZeroWhateverTheMantissa) {
    const Real48 junk = Bytes(0, 0xFF, 0x12, 0x34, 0x56, 0xFF);
    EXPECT_TRUE(junk.IsZero());
    EXPECT_EQ(junk.ToDouble(), 0.0);
    EXPECT_EQ(junk, Real48{});
}

TEST(Real48, TransZeroIsAboutOneE19AndNonZero) {
    EXPECT_FALSE(TransZero.IsZero());
    EXPECT_NEAR(TransZero.ToDouble(), 1.0e-19, 1.0e-21);
    EXPECT_FALSE(TransZero == Real48{});
}

TEST(Real48, EveryStoredValueSurvivesTheTripThroughDouble) {
    // 40 bits of precision fit in a double, so decoding then encoding gives the same bytes.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        Real48 r;
        for (auto& b : r.bytes) {
            seed = seed * 1664525u + 1013904223u;
            b = static_cast<std::uint8_t>(seed >> 24);
        }
        if (r.IsZero()) {
            continue;
        }
        EXPECT_TRUE(Real48::FromDouble(r.ToDouble()).SameBytes(r)) << i;
    }
}

TEST(Real48, RoundsToNearestOnTheThirtyNinthBit) {
    const double ulp = std::ldexp(1.0, -39);
    // Just below half an ulp rounds down, just above rounds up, exact half goes to even.
    EXPECT_EQ(Real48::FromDouble(1.0 + 0.49 * ulp).ToDouble(), 1.0);
    EXPECT_EQ(Real48::FromDouble(1.0 + 0.51 * ulp).ToDouble(), 1.0 + ulp);
    EXPECT_EQ(Real48::FromDouble(1.0 + 0.5 * ulp).ToDouble(), 1.0);
    EXPECT_EQ(Real48::FromDouble(1.0 + 1.5 * ulp).ToDouble(), 1.0 + 2 * ulp);
    // A carry out of the mantissa moves to the next exponent.
    EXPECT_TRUE(Real48::FromDouble(2.0 - 0.4 * ulp).SameBytes(Bytes(0x82, 0, 0, 0, 0, 0)));
}

TEST(Real48, AmountsOfTheTaxTablesAreExactToTheCent) {
    for (double v : {0.01, 123.45, 99999.99, 1234567.89, 19970430.0, -0.01, 0.001}) {
        EXPECT_NEAR(Real48::FromDouble(v).ToDouble(), v, std::fabs(v) * 1e-11) << v;
    }
}

TEST(Real48, OutOfRangeValuesSaturateOrVanish) {
    EXPECT_TRUE(Real48::FromDouble(1e-60).IsZero());
    EXPECT_TRUE(Real48::FromDouble(std::nan("")).IsZero());
    const Real48 big = Real48::FromDouble(1e300);
    EXPECT_EQ(big.bytes[0], 0xFF);
    EXPECT_GT(big.ToDouble(), 1e38);
    EXPECT_LT(Real48::FromDouble(-HUGE_VAL).ToDouble(), -1e38);
}

TEST(PString, AssignCutsAndKeepsLength) {
    PString<9> s("ABCDEFGHIJKL");
    EXPECT_EQ(s.len, 9);
    EXPECT_EQ(s.view(), "ABCDEFGHI");
    s.Assign("XY");
    EXPECT_EQ(s.view(), "XY");
    EXPECT_EQ(s.chars[2], 'C'); // bytes past the length are not significant and stay
}

TEST(PString, DamagedLengthByteIsReadAsCapacity) {
    PString<4> s;
    s.len = 200;
    s.chars = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(s.view(), "abcd");
}

TEST(PString, ClearedSlotIsLengthZeroThenBlanks) {
    TypAlpha a("text");
    a.Clear();
    EXPECT_TRUE(a.empty());
    for (char ch : a.chars) {
        EXPECT_EQ(ch, ' ');
    }
}

} // namespace
} // namespace qv97::model
