/** @file values_test.cpp The 6-byte real and the length-prefixed string. */
#include "model/values.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace qv97::model {
namespace {

// Checks the 6-byte real, the whole-number helpers and PString against known results. A real has
// its exponent, biased by 129, in the first byte, then 39 mantissa bits with the low byte first,
// and its sign in the top bit of the last byte. FromDouble is compared with fixed byte patterns
// and then with ReferenceFromDouble, which reaches the same encoding through frexp and ldexp, over
// listed edges and seeded random values. The random engines have fixed seeds, so a failure comes
// back on the next run.
Real48 Bytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4,
             std::uint8_t b5) {
    return Real48{{b0, b1, b2, b3, b4, b5}};
}

TEST(Real48, KnownEncodings) {
    struct Case {
        double value;
        Real48 bytes;
    };
    // For example 10.0 is 1.25 times 2^3: the exponent byte is 129 + 3 = 0x84, and the fraction
    // 0.25 sets bit 37 of the mantissa, which is 0x20 in the last byte. The leading 1 is implied
    // and not stored.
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
    // == compares values, so different bytes can be equal; SameBytes is the strict comparison.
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
            // The product wraps modulo 2^32, which is defined for unsigned numbers. The byte is
            // taken from the top because the low bits of such a generator repeat after a short
            // cycle.
            seed = seed * 1664525u + 1013904223u;
            b = static_cast<std::uint8_t>(seed >> 24);
        }
        // A zero exponent decodes to 0.0 whatever the other bytes hold, so those bytes cannot come
        // back. About one value in 256 is passed over here.
        if (r.IsZero()) {
            continue;
        }
        EXPECT_TRUE(Real48::FromDouble(r.ToDouble()).SameBytes(r)) << i;
    }
}

TEST(Real48, RoundsToNearestOnTheThirtyNinthBit) {
    // The distance between neighbouring 6-byte reals from 1.0 up to 2.0, which have 39 bits after
    // the point.
    const double ulp = std::ldexp(1.0, -39);
    // Just below half an ulp rounds down, just above rounds up, exact half goes to even.
    EXPECT_EQ(Real48::FromDouble(1.0 + 0.49 * ulp).ToDouble(), 1.0);
    EXPECT_EQ(Real48::FromDouble(1.0 + 0.51 * ulp).ToDouble(), 1.0 + ulp);
    EXPECT_EQ(Real48::FromDouble(1.0 + 0.5 * ulp).ToDouble(), 1.0);
    // 1.5 ulp lies halfway between mantissas 1 and 2 and goes to the even 2, whereas 0.5 ulp lies
    // between 0 and 1 and goes down to 0.
    EXPECT_EQ(Real48::FromDouble(1.0 + 1.5 * ulp).ToDouble(), 1.0 + 2 * ulp);
    // A carry out of the mantissa moves to the next exponent.
    EXPECT_TRUE(Real48::FromDouble(2.0 - 0.4 * ulp).SameBytes(Bytes(0x82, 0, 0, 0, 0, 0)));
}

TEST(Real48, AmountsOfTheTaxTablesAreExactToTheCent) {
    for (double v : {0.01, 123.45, 99999.99, 1234567.89, 19970430.0, -0.01, 0.001}) {
        // Rounding to 40 significant bits errs by at most 2^-40 of the value, about 9.1e-13, so
        // this bound leaves a margin of about ten times.
        EXPECT_NEAR(Real48::FromDouble(v).ToDouble(), v, std::fabs(v) * 1e-11) << v;
    }
}

TEST(Real48, OutOfRangeValuesSaturateOrVanish) {
    EXPECT_TRUE(Real48::FromDouble(1e-60).IsZero());
    EXPECT_TRUE(Real48::FromDouble(std::nan("")).IsZero());
    const Real48 big = Real48::FromDouble(1e300);
    // Too large a value takes the largest exponent and keeps its sign, so the result is just under
    // 2^127, about 1.7e38.
    EXPECT_EQ(big.bytes[0], 0xFF);
    EXPECT_GT(big.ToDouble(), 1e38);
    EXPECT_LT(Real48::FromDouble(-HUGE_VAL).ToDouble(), -1e38);
}

// The encoding as the mathematics library computes it: the fraction scaled to 39 bits and
// rounded to nearest, ties to even.
Real48 ReferenceFromDouble(double value) {
    // -0.0 compares equal to 0.0, so it leaves here as six zero bytes without a sign bit.
    if (value == 0.0 || std::isnan(value)) {
        return Real48{};
    }
    const double magnitude = std::fabs(value);
    // Exponent and mantissa start at the largest real, which is what an infinity keeps, since it
    // skips the block below.
    std::uint64_t mantissa = 0x7FFFFFFFFF;
    int exponent = 255;
    if (!std::isinf(magnitude)) {
        int exp2 = 0;
        const double fraction = std::frexp(magnitude, &exp2);
        // frexp gives a fraction from 0.5 up to 1, so the power of two for a leading 1 is exp2 -
        // 1. For 1.0 it gives 0.5 and 1, hence 129.
        exponent = exp2 - 1 + 129;
        // Subtracting 1 drops the implied leading bit. nearbyint follows the current rounding
        // mode, which by default sends ties to even.
        mantissa = static_cast<std::uint64_t>(std::nearbyint(std::ldexp(2.0 * fraction - 1.0, 39)));
        // Rounding can reach 2^39, one more than the 39 bits hold; the value is then exactly the
        // next power of two.
        if (mantissa > 0x7FFFFFFFFF) {
            mantissa = 0;
            ++exponent;
        }
        // This test has to follow the carry: a value just under 2^-128 starts at exponent 0 and
        // can still round up to exponent 1, the smallest real. An exponent byte of 0 would read as
        // zero.
        if (exponent <= 0) {
            return Real48{};
        }
        if (exponent > 255) {
            exponent = 255;
            mantissa = 0x7FFFFFFFFF;
        }
    }
    Real48 r;
    r.bytes[0] = static_cast<std::uint8_t>(exponent);
    for (std::size_t i = 0; i < 5; ++i) {
        // The low byte goes first. The fifth byte receives only seven mantissa bits, which leaves
        // its top bit free for the sign.
        r.bytes[1 + i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    }
    if (std::signbit(value)) {
        r.bytes[5] |= 0x80;
    }
    return r;
}

TEST(Real48, EncodingAndDecodingAgreeWithTheMathematicsLibrary) {
    // Doubles of every exponent the 6-byte real has and beyond, with random fractions, plus the
    // edges: the smallest and largest 48-bit reals, a half ulp on each side, subnormals, infinity.
    std::mt19937_64 random(97);
    std::vector<double> values = {std::ldexp(1.0, -128),
                                  std::ldexp(1.0, -129),
                                  std::ldexp(1.0 - std::ldexp(1.0, -41), -128),
                                  std::ldexp(2.0 - std::ldexp(1.0, -40), 126),
                                  std::ldexp(2.0 - std::ldexp(1.0, -41), 126),
                                  std::ldexp(1.0, 127),
                                  4.9e-324,
                                  -2.2e-308,
                                  HUGE_VAL,
                                  -HUGE_VAL,
                                  1.0 + std::ldexp(1.0, -40),
                                  1.0 + std::ldexp(3.0, -40),
                                  0.01,
                                  -1234.56,
                                  19970430.0};
    for (int i = 0; i < 200000; ++i) {
        const double fraction = std::uniform_real_distribution<double>(1.0, 2.0)(random);
        // The range passes both limits of the format, 2^-128 below and just under 2^127 above, so
        // that vanishing and saturating values are drawn too.
        const int exp2 = std::uniform_int_distribution<int>(-140, 140)(random);
        values.push_back((i % 2 == 0 ? 1 : -1) * std::ldexp(fraction, exp2));
    }
    for (double v : values) {
        const Real48 encoded = Real48::FromDouble(v);
        ASSERT_TRUE(encoded.SameBytes(ReferenceFromDouble(v))) << v;
        if (!encoded.IsZero()) {
            std::uint64_t mantissa = 0;
            // Bytes 5 down to 1 are put together from the high end. The sign bit comes along as
            // bit 39, and the mask below takes it off.
            for (std::size_t b = 5; b >= 1; --b) {
                mantissa = (mantissa << 8) | encoded.bytes[b];
            }
            mantissa &= 0x7FFFFFFFFF;
            const double magnitude = std::ldexp(
                1.0 + std::ldexp(static_cast<double>(mantissa), -39), encoded.bytes[0] - 129);
            ASSERT_EQ(encoded.ToDouble(), std::signbit(v) ? -magnitude : magnitude) << v;
        }
    }
}

TEST(WholeNumbers, AgreeWithTheMathematicsLibrary) {
    // Halves, the largest double below one half, the edge of 2^52 where every double is whole,
    // signed zeros, huge values, infinities; then random amounts of every size.
    std::vector<double> values = {0.5,
                                  -0.5,
                                  1.5,
                                  -1.5,
                                  2.5,
                                  -2.5,
                                  0.49999999999999994,
                                  -0.49999999999999994,
                                  0.0,
                                  -0.0,
                                  -0.3,
                                  1e300,
                                  -1e300,
                                  0x1p52 - 0.5,
                                  -(0x1p52 - 0.5),
                                  0x1p52,
                                  0x1p53 + 2,
                                  0x1p63,
                                  -0x1p64,
                                  HUGE_VAL,
                                  -HUGE_VAL,
                                  1234.565,
                                  -99999.995};
    std::mt19937_64 random(1997);
    for (int i = 0; i < 100000; ++i) {
        const double magnitude =
            std::ldexp(1.0, std::uniform_int_distribution<int>(-4, 70)(random));
        // The bound runs from 2^-4 to 2^70, so amounts fall on both sides of 2^52.
        values.push_back(std::uniform_real_distribution<double>(-magnitude, magnitude)(random));
    }
    for (double v : values) {
#ifdef _WIN32
        if (std::fabs(v) == 0.49999999999999994) {
            continue; // the Windows C library's round gives 1 for the last double below one half
        }
#endif
        const double nearest = NearestWhole(v);
        const double whole = WholePartOf(v);
        ASSERT_EQ(nearest, std::round(v)) << v;
        // The sign is checked apart because 0.0 and -0.0 compare equal: -0.3 has to round to -0.0.
        ASSERT_EQ(std::signbit(nearest), std::signbit(std::round(v))) << v;
        ASSERT_EQ(whole, std::trunc(v)) << v;
        ASSERT_EQ(std::signbit(whole), std::signbit(std::trunc(v))) << v;
    }
    // A NaN is not equal even to itself, so it cannot go through the comparisons of the loop.
    EXPECT_TRUE(std::isnan(NearestWhole(std::nan(""))));
    EXPECT_TRUE(std::isnan(WholePartOf(std::nan(""))));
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
    // 200 is far more than the four characters there are; a view that believed it would run past
    // the array.
    s.len = 200;
    s.chars = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(s.view(), "abcd");
}

TEST(PString, ClearedSlotIsLengthZeroThenBlanks) {
    TypAlpha a("text");
    a.Clear();
    EXPECT_TRUE(a.empty());
    // The whole capacity is looked at and not just the four places that "text" had used.
    for (char ch : a.chars) {
        EXPECT_EQ(ch, ' ');
    }
}

} // namespace
} // namespace qv97::model
