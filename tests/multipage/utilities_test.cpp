/** @file utilities_test.cpp The rule helpers: least of three, never negative, blanks, file
 * existence and the clearing of the per-form input flags. */
#include "multipage/utilities.h"
#include "support/real.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace qv97::multipage {
namespace {

using test::R;

TEST(RuleHelpers, MTakesTheLeastOfThree) {
    const struct {
        double a, b, c, expected;
    } cases[] = {
        {5, 3, 4, 3},    {2, 2, 1, 1},         {1, 2, 3, 1},
        {3, 1, 2, 1},    {3, 2, 1, 1},         {1, 1, 1, 1},
        {-5, 0, 10, -5}, {0, -0.01, 0, -0.01}, {1e6, 2e6, 999999.5, 999999.5},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(M(R(c.a), R(c.b), R(c.c)).SameBytes(R(c.expected)))
            << c.a << ", " << c.b << ", " << c.c;
    }
}

TEST(RuleHelpers, MAndPNReturnTheChosenValueByteForByte) {
    // TransZero is about 1.0E-19: the least of the three, and returned exactly as given.
    EXPECT_TRUE(M(TransZero, R(5), R(6)).SameBytes(TransZero));
    EXPECT_TRUE(M(R(5), R(6), TransZero).SameBytes(TransZero));
    // On a tie the earlier value stands: an odd zero encoding in Num1 is kept.
    const Real48 oddZero{{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}};
    EXPECT_TRUE(M(oddZero, R(0), R(1)).SameBytes(oddZero));
    EXPECT_TRUE(PN(oddZero).SameBytes(oddZero));
    EXPECT_TRUE(PN(R(123.45)).SameBytes(R(123.45)));
}

TEST(RuleHelpers, PNKeepsAmountsFromGoingNegative) {
    EXPECT_TRUE(PN(R(-0.01)).SameBytes(Real48{}));
    EXPECT_TRUE(PN(R(-1e9)).IsZero());
    EXPECT_TRUE(PN(R(0)).IsZero());
    EXPECT_EQ(PN(R(0.01)).ToDouble(), R(0.01).ToDouble());
}

TEST(RuleHelpers, SpaceGivesThatManyBlanks) {
    EXPECT_EQ(Space(0), "");
    EXPECT_EQ(Space(3), "   ");
    EXPECT_EQ(Space(255), std::string(255, ' '));
}

TEST(RuleHelpers, InitNoFormInputClearsBothRows) {
    ClientModel client;
    InitNoFormInput(client); // tables not allocated: nothing to clear
    client.AllocateTables();
    (*client.NoFormInput)[1][1] = true;
    (*client.NoFormInput)[1][255] = true;
    (*client.NoFormInput)[2][128] = true;
    InitNoFormInput(client);
    for (int p = 1; p <= 2; ++p) {
        for (int f = 1; f <= 255; ++f) {
            EXPECT_FALSE((*client.NoFormInput)[p][f]) << p << "/" << f;
        }
    }
}

class ExistFichierTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir / "WORK");
        std::ofstream(dir / ".hidden.not") << "x";
    }

    std::string In(std::string_view name) const { return (dir / name).string(); }

    test::TempDir temp{"qv97-exist"};
    const std::filesystem::path dir = temp.path();
    platform::FileServices files;
};

TEST_F(ExistFichierTest, FindsDirectoriesAndHiddenFilesAndLeavesNoStatus) {
    const struct {
        const char* name;
        bool expected;
    } cases[] = {
        {"WORK", true},  // a directory entry counts
        {"work", true},  // names of the suite are found whatever their case
        {"*.NOT", true}, // the only match is a hidden file
        {"?HIDDEN.NOT", true}, {"*.TXT", false}, {"MISSING", false}, {"NODIR/*.NOT", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExistFichier(files, In(c.name)), c.expected) << c.name;
        EXPECT_EQ(files.Pending(), 0) << c.name;
    }
}

TEST_F(ExistFichierTest, LooksEvenAfterAnEarlierFailure) {
    files.SetPending(platform::status::kFileNotFound);
    EXPECT_TRUE(ExistFichier(files, In("WORK")));
    EXPECT_EQ(files.IoResult(), 0);
}

} // namespace
} // namespace qv97::multipage
