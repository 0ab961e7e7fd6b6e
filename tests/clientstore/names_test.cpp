/** @file names_test.cpp Client file names and the safety checks on outside names. */
#include "clientstore/names.h"

#include <gtest/gtest.h>
#include <vector>

namespace qv97::store {
namespace {

// Expected strings pin down how a nine-character client number becomes an eight-plus-three disk
// name, how names and paths are then altered, and which names from outside are accepted. The table
// shows the rule: eight characters, a dot, the ninth character, the edition letter and the year
// digit, so 123456789 with J and 7 gives 12345678.9J7. Blanks become underscores, and a blank
// edition counts as J.
TEST(ClientFileName, FollowsTheNamingRule) {
    struct Case {
        std::string number;
        char edition;
        char year;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"MODEL1   ", ' ', '7', "MODEL1__._J7"}, {"MODEL1   ", 'J', '6', "MODEL1__._J6"},
        {"AB CD    ", 'J', '7', "AB_CD___._J7"}, {"123456789", 'J', '7', "12345678.9J7"},
        {"123456789", 'M', '7', "12345678.9M7"}, {"         ", 'J', '7', "________._J7"},
        {" 23      ", 'J', '7', " 23_____._J7"}, // a leading blank stays unless all are blank
        {"ABC", 'J', '7', "ABC_____._J7"},       // short numbers are padded first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClientFileName(c.number, c.edition, c.year), c.expected) << c.number;
    }
}

TEST(ClientFileName, YearDigitFollowsTheConversionFlag) {
    // The flag picks the digit: false gives 7 and true gives 6, and ClientFileLastYear has to
    // agree with the second.
    EXPECT_EQ(ClientFile("CLIENT1  ", 'J', false), "CLIENT1_._J7");
    EXPECT_EQ(ClientFile("CLIENT1  ", 'J', true), "CLIENT1_._J6");
    EXPECT_EQ(ClientFileLastYear("CLIENT1  ", 'J'), "CLIENT1_._J6");
}

TEST(ClientFileName, BackupReplacesTheLastCharacter) {
    EXPECT_EQ(BackupFileName("/data/CLIENT1__._J7"), "/data/CLIENT1__._JK");
}

TEST(ClientFileName, DirectoryGetsItsSeparator) {
    // A backslash is added even to a path written with forward slashes, while a path that already
    // ends in either separator is left alone.
    EXPECT_EQ(WithTrailingSeparator("/data/97"), "/data/97\\");
    EXPECT_EQ(WithTrailingSeparator("C:\\T97\\"), "C:\\T97\\");
    EXPECT_EQ(WithTrailingSeparator("/data/"), "/data/");
}

TEST(OutsideNames, OnlyPlainNamesAreAccepted) {
    // Nine question marks pass as a whole, though a single one inside a name, as in a?b below, is
    // refused.
    for (const char* ok : {"123456789", "MODEL1   ", "AB CD    ", "?????????", "DUPONT-J "}) {
        EXPECT_TRUE(IsSafeClientNumber(ok)) << ok;
    }
    for (const char* bad :
         {"../../etc", "..\\x", "a/b", "a\\b", "C:x", "ab\x01", "a*", "a?b", "", "         "}) {
        EXPECT_FALSE(IsSafeClientNumber(bad)) << bad;
    }
    for (const char* ok : {"CLIENT1.", "ABCDEFGH", "F071P1", "A"}) {
        EXPECT_TRUE(IsSafeNoteName(ok)) << ok;
    }
    for (const char* bad : {"", "        ", ".", "..", "../x", "/etc/pa", "a\\b", "\x1b[2J"}) {
        EXPECT_FALSE(IsSafeNoteName(bad)) << bad;
    }
}

} // namespace
} // namespace qv97::store
