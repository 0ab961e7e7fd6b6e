/** @file guidehost_cli_test.cpp Tests of the guidehost program as a person starts it: its help,
 * its refusal of options it cannot use, paths taken from where it is started, and a run that
 * prints nothing but what it was asked for. */
#include "support/file_contents.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace qv97::guidehost {
namespace {

namespace fs = std::filesystem;

using test::ProgramRun;
using test::ReadFileText;

class GuideHostCli : public ::testing::Test {
protected:
    test::TempDir tmp{"guidehost"};
    const fs::path dir = tmp.path();

    /// Runs guidehost from `dir` with these arguments (plain words), without a session's
    /// run-time directory, as in a bare terminal or a CI job.
    [[nodiscard]] ProgramRun GuideHost(const std::string& args,
                                       const std::string& environment = "") const {
        return test::RunCommand("cd '" + dir.string() + "' && env -u XDG_RUNTIME_DIR " +
                                    environment + " '" + GUIDEHOST_PROGRAM + "' " + args,
                                dir);
    }
};

/// Width and height of a PNG file, from its header chunk.
std::array<std::uint32_t, 2> PngSize(const fs::path& p) {
    const std::string bytes = ReadFileText(p);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) {
        return {0, 0};
    }
    const auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        }
        return v;
    };
    return {be32(16), be32(20)};
}

TEST_F(GuideHostCli, HelpPrintsTheUsageAndEndsWell) {
    for (const char* help : {"--help", "-h"}) {
        const ProgramRun r = GuideHost(help);
        EXPECT_EQ(r.status, 0) << help;
        EXPECT_EQ(r.out.rfind("usage: guidehost", 0), 0U) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(GuideHostCli, AnOptionItCannotUseIsAnErrorThatSaysWhy) {
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--next abc --screenshot s.png", "guidehost: --next wants a number of clicks"},
        {"--next 3x --screenshot s.png", "guidehost: --next wants a number of clicks"},
        {"--next -1 --screenshot s.png", "guidehost: --next wants a number of clicks"},
        {"--next 1001 --screenshot s.png", "guidehost: --next wants a number of clicks"},
        {"--screenshot s.png --next", "guidehost: --next wants a value"},
        {"--screenshot s.png --size 3", "guidehost: unknown option --size"},
        {"--screenshot noext", "guidehost: --screenshot writes a PNG file"},
        {"--screenshot out.jpg", "guidehost: --screenshot writes a PNG file"},
    };
    for (const auto& c : cases) {
        const ProgramRun r = GuideHost(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.err.rfind(c.says, 0), 0U) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find("usage: guidehost"), std::string::npos);
        EXPECT_FALSE(fs::exists(dir / "s.png")) << c.args;
    }
}

TEST_F(GuideHostCli, PathsAreTakenFromWhereItIsStartedAndNothingElseIsPrinted) {
    // The library and the data by paths relative to the start directory, the picture too.
    fs::create_directories(dir / "data");
    fs::copy_file(fs::path(SAMPLE_DIR) / "IntrvA.r", dir / "data" / "IntrvA.r");
    fs::copy_file(fs::path(SAMPLE_DIR) / "intrva_titles.txt", dir / "data" / "intrva_titles.txt");
    const std::string library = fs::relative(STEPL97_PATH, dir).string();
    const ProgramRun r =
        GuideHost("--library " + library + " --data data --next 2 --screenshot shot.png");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, ""); // no Qt warnings
    EXPECT_EQ(r.out, "");
    ASSERT_TRUE(fs::exists(dir / "shot.png"));
    EXPECT_FALSE(fs::exists(dir / "data" / "shot.png"));
    // The window is never smaller than the panel beside the log pane.
    const auto [width, height] = PngSize(dir / "shot.png");
    EXPECT_GE(width, 632U + 470U);
    EXPECT_GE(height, 461U);
}

TEST_F(GuideHostCli, WhatCannotBeFoundEndsTheRunWithStatusOne) {
    ProgramRun r = GuideHost("--library ./none.so --screenshot s.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("guidehost: cannot load " + (dir / "none.so").string(), 0), 0U) << r.err;
    r = GuideHost("--data nowhere --screenshot s.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "guidehost: no data directory " + (dir / "nowhere").string() + "\n");
    EXPECT_FALSE(fs::exists(dir / "s.png"));
}

} // namespace
} // namespace qv97::guidehost
