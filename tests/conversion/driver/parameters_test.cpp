/** @file parameters_test.cpp The command line of qv97conv and what the driver derives from it. */
#include "conversion/driver/driver.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace qv97::conversion {
namespace {

namespace fs = std::filesystem;

// Checks how the command line becomes a conversion context. SplitParameters breaks the raw
// arguments into words; TakeParameters reads them as host directory, last year's directory, this
// year's directory and client number, fills the context and returns a StartOutcome. Its tests
// share a fixture that writes INFO97.PRM to a temporary host directory, because the language and
// the Quebec return come from that file. Messages land in a scripted user interface, whose boxes
// the tests read back.
TEST(SplitParameters, BlanksAndControlCharactersSeparate) {
    using V = std::vector<std::string>;
    // Words and arguments need not match in number: the first argument gives two words, the second
    // gives one.
    EXPECT_EQ(SplitParameters({"C:\\T97\\ \t/a/b\n", "  123  "}), (V{"C:\\T97\\", "/a/b", "123"}));
    EXPECT_EQ(SplitParameters({"", "   ", "\x01"}), V{});
    EXPECT_EQ(SplitParameters({"one two three four five"}),
              (V{"one", "two", "three", "four", "five"}));
}

class TakeParametersTest : public ::testing::Test {
protected:
    // Counting from 0, character 7 is the language (F) and character 10 the Quebec return (J). The
    // temporary stream closes at the end of the statement, so the file is complete before a test
    // reads it.
    void SetUp() override { std::ofstream(host / "INFO97.PRM") << "TAVREL7F0NJ\r\n"; }

    platform::ScriptedUserInterface& Ui() {
        // The cast holds because ctx below is built with a ScriptedUserInterface.
        return static_cast<platform::ScriptedUserInterface&>(*ctx.sys.ui);
    }

    test::TempDir temp{"qv97-par"};
    // Members are initialised in declaration order, so temp must stay above host.
    const fs::path host = temp.path();
    ConversionContext ctx{std::make_unique<platform::ScriptedUserInterface>()};
};

TEST_F(TakeParametersTest, FourParametersFillTheContext) {
    std::uint16_t status = 0;
    const std::string hostDir = host.string() + "/";
    ASSERT_EQ(TakeParameters(ctx, {hostDir, "/last", "/this/", "123"}, status),
              StartOutcome::Ready);
    EXPECT_EQ(ctx.store.ExecutePath, hostDir);
    EXPECT_EQ(ctx.store.SwapFile, hostDir + "\\tmp\\");
    EXPECT_EQ(ctx.PathLastYear, "/last\\"); // the separator a person may leave out
    EXPECT_EQ(ctx.PathCurrentYear, "/this/");
    EXPECT_EQ(ctx.PathModelCurrentYear, "/this/");
    // Padded with blanks to nine characters.
    EXPECT_EQ(ctx.client.NoClient.view(), "123      ");
    EXPECT_EQ(ctx.rep.Language, 'F');
    EXPECT_EQ(ctx.client.TypDeclar, '1');
    EXPECT_TRUE(ctx.client.HasQuebecReturn());
    EXPECT_EQ(ctx.rep.ProgPath.back(), '\\');
}

TEST_F(TakeParametersTest, LongClientNumberIsCutAndAMissingOrBlankOneIsRefused) {
    std::uint16_t status = 0;
    ASSERT_EQ(TakeParameters(ctx, {host.string(), "/l", "/t", "1234567890AB"}, status),
              StartOutcome::Ready);
    EXPECT_EQ(ctx.client.NoClient.view(), "123456789");
    EXPECT_EQ(TakeParameters(ctx, {host.string()}, status), StartOutcome::Refused);
    EXPECT_EQ(TakeParameters(ctx, {host.string(), "/l", "/t", "         "}, status),
              StartOutcome::Refused);
    EXPECT_EQ(ctx.client.NoClient.view(), "123456789") << "a refused number is not taken";
    // One box for each refusal; the accepted call before them showed none.
    ASSERT_EQ(Ui().boxes.size(), 2u);
    EXPECT_EQ(
        Ui().boxes[0].text,
        "Aucun num\xE9ro de client n'a \xE9t\xE9 donn\xE9. Aucun fichier n'a \xE9t\xE9 converti.");
}

TEST_F(TakeParametersTest, ClientNumberThatLeavesItsDirectoryIsRefused) {
    std::uint16_t status = 0;
    for (const char* number : {"../../x", "..\\a", "a/b"}) {
        EXPECT_EQ(TakeParameters(ctx, {host.string(), "/l", "/t", number}, status),
                  StartOutcome::Refused)
            << number;
    }
    ASSERT_EQ(Ui().boxes.size(), 3u);
    EXPECT_EQ(Ui().boxes[0].caption, "Vardonne"); // the host's language is French
}

TEST_F(TakeParametersTest, MissingHostParameterFileIsReported) {
    fs::remove(host / "INFO97.PRM");
    std::uint16_t status = 0;
    // status starts at 0, so the 2 comes from the call.
    EXPECT_EQ(TakeParameters(ctx, {host.string(), "/l", "/t", "1"}, status),
              StartOutcome::NoHostParameters);
    EXPECT_EQ(status, 2);
}

} // namespace
} // namespace qv97::conversion
