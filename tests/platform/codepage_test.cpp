/** @file codepage_test.cpp Tests of the OEM and Windows-1252 translation tables and of the
 * UTF-8 conversions for display. */
#include "platform/codepage.h"
#include "platform/settings.h"
#include "support/scoped_env.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace qv97::platform {
namespace {

/// Sets QV97_OEM_CODEPAGE for one test and puts the old value back.
class OemCodePageVariable : public test::ScopedVariable {
public:
    explicit OemCodePageVariable(const char* value) : ScopedVariable("QV97_OEM_CODEPAGE", value) {}
};

std::string AllBytes() {
    std::string bytes;
    // The counter is an int because a byte could never reach 256 and the loop would not end. The
    // first byte is a NUL, which the string holds like any other.
    for (int b = 0; b < 256; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

TEST(CodePageTest, TheTablesHeldForCodePage850AreThoseOfTheConverter) {
#ifdef _WIN32
    GTEST_SKIP() << "the tables held are those of the Linux converter; Windows uses them as held";
#endif
    const CodePage held(850);
    const CodePage built = CodePage::FromConverter(850);
    // Checked first, so that the tables compared below are known to belong to the same code page.
    ASSERT_EQ(built.OemCodePage(), 850);
    const std::string bytes = AllBytes();
    EXPECT_EQ(held.OemToAnsi(bytes), built.OemToAnsi(bytes));
    EXPECT_EQ(held.AnsiToOem(bytes), built.AnsiToOem(bytes));
}

TEST(CodePageTest, FrenchLettersRoundTripBetweenCp850AndCp1252) {
    struct Case {
        const char* letter;
        char ansi;
        char oem;
    };
    // clang-format off
    const Case cases[] = {
        {"e acute",      '\xE9', '\x82'},
        {"c cedilla",    '\xE7', '\x87'},
        {"E acute",      '\xC9', '\x90'},
        {"a grave",      '\xE0', '\x85'},
        {"E grave",      '\xC8', '\xD4'},
        {"o circumflex", '\xF4', '\x93'},
        {"C cedilla",    '\xC7', '\x80'},
    };
    // clang-format on
    const CodePage cp850;
    // Both directions are checked for each letter, as a letter right in one direction may be wrong
    // in the other.
    for (const auto& c : cases) {
        EXPECT_EQ(cp850.AnsiToOem(c.ansi), c.oem) << c.letter;
        EXPECT_EQ(cp850.OemToAnsi(c.oem), c.ansi) << c.letter;
    }
    EXPECT_EQ(cp850.OemToAnsi("Acc\x8As refus\x82 !"), "Acc\xE8s refus\xE9 !");
    // The literals are split after \xE9 and \x82 because a hexadecimal escape takes every
    // hexadecimal digit that follows, and the b, e and c of "bec" are such digits.
    EXPECT_EQ(cp850.AnsiToOem("\xC9t\xE9 \xE0 Qu\xE9"
                              "bec"),
              "\x90t\x82 \x85 Qu\x82"
              "bec");
}

TEST(CodePageTest, AsciiStaysAndEveryLatin1CharacterSurvivesTheRoundTrip) {
    const CodePage cp850;
    for (int b = 0; b < 128; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(cp850.OemToAnsi(c), c) << b;
        EXPECT_EQ(cp850.AnsiToOem(c), c) << b;
    }
    // Code page 850 holds every character of Windows-1252's upper half from 0xA0 on.
    for (int b = 0xA0; b < 256; ++b) {
        // The bytes from 0x80 to 0x9F are left out, since some of them, such as the euro sign,
        // have no place in code page 850 and would come back as a question mark.
        const char c = static_cast<char>(b);
        EXPECT_EQ(cp850.OemToAnsi(cp850.AnsiToOem(c)), c) << b;
    }
}

TEST(CodePageTest, ConversionsKeepTheLengthAndMarkWhatHasNoCounterpart) {
    const CodePage cp850;
    const std::string bytes = AllBytes();
    // One byte always gives one byte, also where the character has no counterpart, so texts of
    // fixed width keep their columns.
    EXPECT_EQ(cp850.OemToAnsi(bytes).size(), 256U);
    EXPECT_EQ(cp850.AnsiToOem(bytes).size(), 256U);
    EXPECT_EQ(cp850.OemToAnsi('\xC4'), '-'); // box-drawing line: its look-alike
    EXPECT_EQ(cp850.OemToAnsi('\xB3'), '|');
    EXPECT_EQ(cp850.OemToAnsi('\xB0'), '?'); // shade: none
    EXPECT_EQ(cp850.AnsiToOem('\x80'), '?'); // the euro sign is not in code page 850
    // Windows-1252 gives these five bytes no character.
    for (const char undefined : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'}) {
        EXPECT_EQ(cp850.AnsiToOem(undefined), '?');
    }
}

TEST(CodePageTest, TheSettingChoosesTheOemCodePageOrSaysWhyItCannot) {
    struct Case {
        const char* value; ///< QV97_OEM_CODEPAGE, null: not set
        int codePage;      ///< the code page chosen; 0: none
        const char* problem;
    };
    // The refusals come in three kinds, each with its own message: text that is not a number from
    // 1 to 65535, a number the system has no converter for, and a multibyte code page. The
    // 20-digit case is too large for 64 bits, so it must be refused and not wrap round into the
    // range. A leading zero is allowed: "0850" chooses 850.
    const Case cases[] = {
        {nullptr, 850, ""},
#ifdef _WIN32
        {"", 850, ""}, // Windows keeps no variable of an empty value
#else
        {"", 0, "QV97_OEM_CODEPAGE=\"\" is not a code page number (1 to 65535)"},
#endif
        {"437", 437, ""},
        {"0850", 850, ""},
        {"abc", 0, "QV97_OEM_CODEPAGE=abc is not a code page number (1 to 65535)"},
        {"850x", 0, "QV97_OEM_CODEPAGE=850x is not a code page number (1 to 65535)"},
        {"-437", 0, "QV97_OEM_CODEPAGE=-437 is not a code page number (1 to 65535)"},
        {"0", 0, "QV97_OEM_CODEPAGE=0 is not a code page number (1 to 65535)"},
        {"99999", 0, "QV97_OEM_CODEPAGE=99999 is not a code page number (1 to 65535)"},
        {"99999999999999999999", 0,
         "QV97_OEM_CODEPAGE=99999999999999999999 is not a code page number (1 to 65535)"},
        {"12345", 0, "QV97_OEM_CODEPAGE=12345 is not a code page this system can convert"},
        // A character of these may take two bytes or more: tables of one byte for one byte
        // would split them.
        {"932", 0,
         "QV97_OEM_CODEPAGE=932 is a multibyte code page; the suite's texts take one byte a "
         "character (a single-byte code page such as 850 or 437)"},
        {"936", 0,
         "QV97_OEM_CODEPAGE=936 is a multibyte code page; the suite's texts take one byte a "
         "character (a single-byte code page such as 850 or 437)"},
        {"949", 0,
         "QV97_OEM_CODEPAGE=949 is a multibyte code page; the suite's texts take one byte a "
         "character (a single-byte code page such as 850 or 437)"},
        {"950", 0,
         "QV97_OEM_CODEPAGE=950 is a multibyte code page; the suite's texts take one byte a "
         "character (a single-byte code page such as 850 or 437)"},
        {"65001", 0,
         "QV97_OEM_CODEPAGE=65001 is a multibyte code page; the suite's texts take one byte a "
         "character (a single-byte code page such as 850 or 437)"},
        {"1200", 0,
         "QV97_OEM_CODEPAGE=1200 is a multibyte code page; the suite's texts take one byte a "
         "character (a single-byte code page such as 850 or 437)"},
        // Single-byte, the letter of a combining accent included.
        {"1258", 1258, ""},
    };
    for (const Case& c : cases) {
        // A null pointer cannot be shown as text, so the unset case gets a label.
        SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
        // The variable has to be set before FromEnvironment reads it. It is put back at the end of
        // each pass, so no case sees the value of the one before.
        const OemCodePageVariable variable(c.value);
        const Settings settings = Settings::FromEnvironment();
        const OemCodePageChoice chosen = ChooseOemCodePage(settings);
        EXPECT_EQ(chosen.problem, c.problem);
        // The problem can be asked for without the choice, and both ways must give the same words.
        EXPECT_EQ(OemCodePageProblem(settings), c.problem);
        // Either a code page or a problem comes back: the cases with an empty problem are the ones
        // with a code page.
        ASSERT_EQ(chosen.codepage.has_value(), c.codePage != 0);
        if (chosen.codepage) {
            EXPECT_EQ(chosen.codepage->OemCodePage(), c.codePage);
        }
    }
    const OemCodePageVariable cp437("437");
    // The optional is taken without a check because the loop above has already required that 437
    // is chosen, and its ASSERT would have ended the test otherwise.
    const CodePage cp = *ChooseOemCodePage(Settings::FromEnvironment()).codepage;
    EXPECT_EQ(cp.OemToAnsi('\x9B'), '\xA2'); // cent sign in 437, o slash in 850
    EXPECT_EQ(cp.OemToAnsi('\x82'), '\xE9'); // the two agree on the French letters
    // A code page given by number does not follow the variable, which is still 437 here.
    EXPECT_EQ(CodePage(850).OemToAnsi('\x9B'), '\xF8');
}

TEST(CodePageTest, AnsiTextIsShownInUtf8AndComesBack) {
    // One ANSI byte may become several in UTF-8: \xE8 takes two, the euro sign below takes three.
    // The length is therefore not kept as it is between the two single-byte sets.
    EXPECT_EQ(CodePage::AnsiToUtf8("Acc\xE8s refus\xE9 !"), "Acc\xC3\xA8s refus\xC3\xA9 !");
    EXPECT_EQ(CodePage::AnsiToUtf8("\x80\x92\x9C"), "\xE2\x82\xAC\xE2\x80\x99\xC5\x93");
    EXPECT_EQ(CodePage::AnsiToUtf8("\x81"), "?");
    EXPECT_EQ(CodePage::Utf8ToAnsi("\xC3\x89t\xC3\xA9 \xE2\x82\xAC"), "\xC9t\xE9 \x80");
    // Each character without an ANSI counterpart gives one question mark, whether it took two
    // bytes, like the first, or four, like the second.
    EXPECT_EQ(CodePage::Utf8ToAnsi("\xC5\x82\xF0\x9F\x98\x80"), "??"); // l with stroke, emoji
    EXPECT_EQ(CodePage::Utf8ToAnsi("a\xC3"), "a?");                    // cut short
    // Here the two bytes form no valid character, and each gets a mark of its own.
    EXPECT_EQ(CodePage::Utf8ToAnsi("\xC0\xAF"), "??");                 // overlong
    for (int b = 0; b < 256; ++b) {
        const std::string c(1, static_cast<char>(b));
        // Bytes without a character show as "?" and cannot come back. The question mark itself is
        // passed over as well, its own text being "?".
        if (CodePage::AnsiToUtf8(c) != "?") {
            EXPECT_EQ(CodePage::Utf8ToAnsi(CodePage::AnsiToUtf8(c)), c) << b;
        }
    }
}

} // namespace
} // namespace qv97::platform
