/** @file page_test.cpp Byte layout of a multipage page and its clearing. */
#include "model/page.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>

namespace qv97::model {
namespace {

// Compares a page with the bytes it has to occupy, by copying the struct into an array and looking
// at fixed offsets. The second test starts from a page filled with junk and expects InitRecSummary
// to leave nothing of it. Both go through BytesOf, which copies the raw memory, so they see the
// stored form and not what the accessors make of it.
std::array<std::uint8_t, sizeof(Forms)> BytesOf(const Forms& page) {
    std::array<std::uint8_t, sizeof(Forms)> bytes{};
    std::memcpy(bytes.data(), &page, sizeof(Forms));
    return bytes;
}

TEST(FormsLayout, ValuesLieWhereThePageBlockHoldsThem) {
    Forms page{};
    page.N[1] = Real48::FromDouble(1.0);
    page.N[460] = Real48::FromDouble(-2.0);
    page.A[1].Assign("AB");
    page.A[70].Assign("Z");
    page.O[1].SetNoElem(0x0102);
    page.O[1].Cod = 3;
    page.O[35].SetNoElem(-2);
    const auto b = BytesOf(page);

    // The bytes the block of a page fixes: the first and last value, text and override entry.
    struct Byte {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    };
    // clang-format off
    const Byte kBytes[] = {
        {"exponent of N[1] = 1.0",        0,                0x81},
        {"sign of N[460] = -2.0",         6 * 459 + 5,      0x80},
        {"length of A[1]",                2760,             2},
        {"first character of A[1]",       2761,             'A'},
        {"length of A[70]",               2760 + 33 * 69,   1},
        {"NoElem of O[1], low byte",      5070,             0x02},
        {"NoElem of O[1], high byte",     5071,             0x01},
        {"Cod of O[1]",                   5072,             3},
        {"NoElem of O[35], high byte",    5070 + 3 * 34 + 1, 0xFF},
    };
    // clang-format on
    for (const Byte& expected : kBytes) {
        // The offsets add up from the sizes: 460 values of 6 bytes end at 2760, and 70 texts of 33
        // bytes end at 5070, where entries of 3 bytes begin. NoElem lies low byte first, and -2 is
        // 0xFFFE, hence 0xFF in its high byte.
        EXPECT_EQ(b[expected.offset], expected.value) << expected.what;
    }
    EXPECT_EQ(page.O[35].NoElem(), -2);
}

TEST(FormsLayout, InitRecSummaryLeavesOnlyZeroBytes) {
    Forms page;
    // 0xAB is not zero, so a byte that InitRecSummary skipped would fail the loop below.
    std::memset(static_cast<void*>(&page), 0xAB, sizeof page);
    InitRecSummary(page);
    const auto b = BytesOf(page);
    for (std::size_t i = 0; i < b.size(); ++i) {
        ASSERT_EQ(b[i], 0) << "byte " << i;
    }
    EXPECT_TRUE(page.N[1].IsZero());
    EXPECT_TRUE(page.A[70].empty());
    EXPECT_EQ(page.O[35].NoElem(), 0);
    EXPECT_EQ(page.O[35].Cod, 0);
}

} // namespace
} // namespace qv97::model
