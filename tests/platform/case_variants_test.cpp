/** @file case_variants_test.cpp The case variants of a file name and when they are looked up. */
#include "platform/case_variants.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace qv97::platform {
namespace {

TEST(CaseVariants, EveryWayOfWritingTheLettersInByteOrder) {
    const auto variants = CaseVariants("12.9jN", 3);
    ASSERT_TRUE(variants.has_value());
    EXPECT_EQ(*variants, (std::vector<std::string>{"12.9JN", "12.9Jn", "12.9jN", "12.9jn"}));
    // Digits, dots and bytes above 127 are written one way only.
    EXPECT_EQ(*CaseVariants("1_\xC9.0", 0), std::vector<std::string>{"1_\xC9.0"});
    const auto model = CaseVariants("MODEL1__._J7", 6);
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(std::set<std::string>(model->begin(), model->end()).size(), 64U);
    EXPECT_TRUE(std::is_sorted(model->begin(), model->end()));
    EXPECT_FALSE(CaseVariants("MODEL1__._J7", 5).has_value());
}

TEST(CaseVariants, LookedUpOnlyInADirectoryBiggerThanItsVariantsCost) {
    struct Case {
        int letters;
        long long bytes;
        bool lookUp;
    };
    const Case cases[] = {
        {2, 4096, false}, // one block: read, its listing serves the other names too
        {2, 8192, false}, //
        {2, 12288, true}, // a directory of a few hundred client files
        {6, 36864, true}, // a thousand client files, and a name of six letters
        {7, 1 << 30, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheaperToLookUpVariants(c.letters, c.bytes), c.lookUp)
            << c.letters << " letters, " << c.bytes << " bytes";
    }
}

} // namespace
} // namespace qv97::platform
