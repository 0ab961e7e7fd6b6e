/** @file little_endian_test.cpp Numbers in little-endian bytes, as the suite's files hold them. */
#include "platform/little_endian.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <span>

namespace qv97::platform {
namespace {

// Checks that the low byte comes first in both ReadLE and WriteLE, for signed and unsigned types
// of two and four bytes.
TEST(LittleEndian, KnownBytes) {
    const std::array<std::uint8_t, 2> minusTwo{0xFE, 0xFF};
    EXPECT_EQ(ReadLE<std::int16_t>(minusTwo), -2);
    // The same two bytes make 0xFFFE, which is 65534 unsigned and -2 signed.
    EXPECT_EQ(ReadLE<std::uint16_t>(minusTwo), 0xFFFF - 1);
    const std::array<std::uint8_t, 4> date{0x7F, 0xE0, 0x30, 0x01}; // 19980415
    EXPECT_EQ(ReadLE<std::int32_t>(date), 19980415);

    std::array<std::uint8_t, 4> out{};
    WriteLE(std::span(out), std::int32_t{-19980415});
    EXPECT_EQ(ReadLE<std::int32_t>(out), -19980415);
    // The last byte holds the sign: -19980415 is 0xFECF1F81.
    EXPECT_EQ(out[3], 0xFE);
    std::array<std::uint8_t, 2> word{};
    WriteLE(std::span(word), std::int16_t{0x0102});
    EXPECT_EQ(word, (std::array<std::uint8_t, 2>{0x02, 0x01}));
}

} // namespace
} // namespace qv97::platform
