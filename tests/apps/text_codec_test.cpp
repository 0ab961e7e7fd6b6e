/** @file text_codec_test.cpp Tests of the lossless Windows-1252 texts and of base64. */
#include "text_codec.h"

#include <gtest/gtest.h>

namespace qv97::clientjson {
namespace {

// Checks the conversion between Windows-1252 bytes and UTF-8 JSON text, and base64, in both
// directions. Text that cannot be converted must give nullopt, not a substitute character.
TEST(JsonText, EveryByteComesBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const std::string utf8 = JsonTextFromAnsi(all);
    EXPECT_EQ(AnsiFromJsonText(utf8), all);
}

TEST(JsonText, ShowsTheSuitesLetters) {
    EXPECT_EQ(JsonTextFromAnsi("C\xF4t\xE9 \x80"), "C\xC3\xB4t\xC3\xA9 \xE2\x82\xAC");
    // The literals are split because a hex escape takes every hex digit that follows: "\xA9e"
    // would be read as one escape.
    EXPECT_EQ(AnsiFromJsonText("Ren\xC3\xA9"
                               "e"),
              "Ren\xE9"
              "e");
    // An undefined byte of Windows-1252 travels as its C1 control character.
    EXPECT_EQ(JsonTextFromAnsi("a\x81z"), "a\xC2\x81z");
}

TEST(JsonText, RefusesCharactersTheCodePageLacks) {
    EXPECT_EQ(AnsiFromJsonText("\xE4\xB8\xAD"), std::nullopt); // a CJK character
    EXPECT_EQ(AnsiFromJsonText("\xC4\x80"), std::nullopt);     // A with macron
    EXPECT_EQ(AnsiFromJsonText("?"), "?");
}

TEST(Base64, KnownTextsAndTheirBytes) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The last case gives its length, since a plain literal starting with a zero byte would make
    // an empty string.
    for (const Case& c :
         {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
          Case{"foobar", "Zm9vYmFy"}, Case{std::string("\x00\xFF\x1A", 3), "AP8a"}}) {
        const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(Base64Encode(bytes), c.text);
        EXPECT_EQ(Base64Decode(c.text), bytes) << c.text;
    }
}

TEST(Base64, RefusesMalformedTexts) {
    // "Zh==" and "Zm9=" have the right length and padding but leave non-zero bits after the last
    // whole byte.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zg==Zg==", "Zm9v!", "Zh==", "Zm9=", "Zg =="}) {
        EXPECT_EQ(Base64Decode(bad), std::nullopt) << bad;
    }
}

} // namespace
} // namespace qv97::clientjson
