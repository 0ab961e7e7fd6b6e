/** @file forms_test.cpp Byte layout of a multipage page and its clearing. */
#include "model/page.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>

namespace qv97 {
namespace {

std::array<std::uint8_t, sizeof(Forms)> BytesOf(const Forms& page) {
    std::array<std::uint8_t, sizeof(Forms)> bytes{};
    std::memcpy(bytes.data(), &page, sizeof(Forms));
    return bytes;
}

TEST(FormsLayout, FieldsLieAtTheirFixedOffsets) {
    Forms page{};
    page.N[1] = Real48::FromDouble(1.0);
    page.N[460] = Real48::FromDouble(-2.0);
    page.A[1].Assign("AB");
    page.A[70].Assign("Z");
    page.O[1].SetNoElem(0x0102);
    page.O[1].Cod = 3;
    page.O[35].SetNoElem(-2);
    page.O[35].Cod = 1;
    const auto b = BytesOf(page);

    EXPECT_EQ(b[0], 0x81); // 1.0 = 81 00 00 00 00 00
    EXPECT_EQ(b[6 * 459], 0x82);
    EXPECT_EQ(b[6 * 459 + 5], 0x80); // sign bit of -2.0
    EXPECT_EQ(b[2760], 2);
    EXPECT_EQ(b[2761], 'A');
    EXPECT_EQ(b[2762], 'B');
    EXPECT_EQ(b[2760 + 33 * 69], 1);
    EXPECT_EQ(b[2760 + 33 * 69 + 1], 'Z');
    // Override entries: NoElem little-endian, then Cod, three bytes each.
    EXPECT_EQ(b[5070], 0x02);
    EXPECT_EQ(b[5071], 0x01);
    EXPECT_EQ(b[5072], 3);
    EXPECT_EQ(b[5070 + 3 * 34], 0xFE);
    EXPECT_EQ(b[5070 + 3 * 34 + 1], 0xFF);
    EXPECT_EQ(b[5070 + 3 * 34 + 2], 1);
    EXPECT_EQ(page.O[35].NoElem(), -2);
    EXPECT_EQ(page.O[1].NoElem(), 0x0102);
}

TEST(FormsLayout, InitRecSummaryLeavesOnlyZeroBytes) {
    Forms page;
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
} // namespace qv97
