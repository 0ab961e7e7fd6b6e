/** @file scrambling_test.cpp Scrambling of text values and the password, and the code draw. */
#include "clientstore/scrambling.h"

#include <gtest/gtest.h>
#include <set>

namespace qv97::store {
namespace {

// Checks that a text scrambled with a code and a client number comes back when decoded with the
// same pair, that the password transform undoes itself, and that the code draw yields usable
// codes. The first test puts all 256 byte values through each of the 256 codes. It feeds them 32
// bytes at a time because the coder keeps no more than that of a longer text.
TEST(Scrambling, EveryTextComesBackForEveryCode) {
    std::string all;
    for (int c = 0; c < 256; ++c) {
        all += static_cast<char>(c);
    }
    for (int code = 0; code < 256; ++code) {
        const auto rc = static_cast<std::uint8_t>(code);
        for (std::size_t off = 0; off < all.size(); off += 32) {
            const std::string text = all.substr(off, 32);
            const std::string coded = CoderAlpha(text, rc, "123456789");
            ASSERT_EQ(coded.size(), text.size());
            ASSERT_EQ(DecoderAlpha(coded, rc, "123456789"), text) << code;
        }
    }
    EXPECT_EQ(DecoderAlpha(CoderAlpha("", 77, "1"), 77, "1"), "");
}

TEST(Scrambling, EachCharacterDependsOnlyOnItselfAndTheCode) {
    const std::string coded = CoderAlpha("AAAA", 91, "123456789");
    // Comparing with four copies of the first result shows that position plays no part in the
    // coding.
    EXPECT_EQ(coded, std::string(4, coded[0]));
    EXPECT_NE(coded, "AAAA");
}

TEST(Scrambling, LongTextIsCutTo32) {
    const std::string text(40, 'x');
    EXPECT_EQ(DecoderAlpha(CoderAlpha(text, 5, "1"), 5, "1"), std::string(32, 'x'));
    EXPECT_EQ(CoderAlpha(text, 0, "1").size(), 32u);
}

TEST(Scrambling, CodeZeroAndModelClientsStayPlain) {
    EXPECT_EQ(CoderAlpha("Tremblay", 0, "123456789"), "Tremblay");
    // The client number switches scrambling off here although the code is 200; XMODEL2XX shows
    // that the word also counts after the first character.
    EXPECT_EQ(CoderAlpha("Tremblay", 200, "MODEL1   "), "Tremblay");
    EXPECT_EQ(CoderAlpha("Tremblay", 200, "XMODEL2XX"), "Tremblay");
    EXPECT_EQ(DecoderAlpha("Tremblay", 200, "MODEL1   "), "Tremblay");
}

TEST(Password, IsItsOwnInverse) {
    for (const char* p : {"", "secret", "         ", "\xE9t\xE9"}) {
        EXPECT_EQ(EncryptDecryptPswd(EncryptDecryptPswd(p)), p);
    }
    EXPECT_NE(EncryptDecryptPswd("secret"), "secret");
    EXPECT_EQ(EncryptDecryptPswd("").size(), 0u);
}

TEST(Rand, DrawsCodesThatScrambleAndDifferFromThePreviousOne) {
    std::set<int> seen;
    std::uint8_t previous = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::uint8_t code = Rand(previous);
        ASSERT_NE(code, 0);
        ASSERT_NE(code, previous);
        const std::string scrambled = CoderAlpha("Bouchard 42", code, "CLIENT1  ");
        for (std::size_t k = 0; k < scrambled.size(); ++k) {
            // The blank at index 8 may stay a blank; a letter that became a blank has changed
            // anyway, so the skip hides no unchanged letter.
            if (scrambled[k] != ' ') {
                ASSERT_NE(scrambled[k], "Bouchard 42"[k]) << "code " << int{code};
            }
        }
        seen.insert(code);
        previous = code;
    }
    EXPECT_GT(seen.size(), 30u);
}

} // namespace
} // namespace qv97::store
