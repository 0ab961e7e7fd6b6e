/** @file qv97msg_cli_test.cpp Tests of the qv97msg program as a person runs it: the message file
 * it makes replaces the one that was there whole, or not at all. */
#include "support/file_contents.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace qv97 {
namespace {

namespace fs = std::filesystem;

/// A source of `count` messages whose texts carry `word`: 163 bytes a message in the file.
std::string Source(int count, const std::string& word) {
    std::string text;
    for (int n = 1; n <= count; ++n) {
        text += "[" + std::to_string(n) + "] type=0\nfr=" + word + " fr " + std::to_string(n) +
                "\nen=" + word + " en " + std::to_string(n) + "\n";
    }
    return text;
}

TEST(Qv97Msg, AWriteThatFailsLeavesThePreviousMessageFileWholeAndNothingBesideIt) {
    const test::TempDir tmp("qv97msg");
    const fs::path dir = tmp.path();
    const auto run = [&](const std::string& limit) {
        // The size limit of the shell stands for a disk that fills up during the write; the
        // signal it raises is ignored, so the write fails as on a full disk.
        return test::RunCommand("cd '" + dir.string() + "' && " + limit + "trap '' XFSZ; " +
                                    QV97MSG_PROGRAM + " messages.txt FJ7TEMSG.IFX",
                                dir);
    };
    std::ofstream(dir / "messages.txt") << Source(40, "old");
    ASSERT_EQ(run("").status, 0);
    const std::string before = test::ReadFileText(dir / "FJ7TEMSG.IFX");
    ASSERT_EQ(before.size(), 40U * 163U);

    std::ofstream(dir / "messages.txt", std::ios::trunc) << Source(40, "new");
    const test::ProgramRun failed = run("ulimit -f 2; ");
    EXPECT_NE(failed.status, 0);
    EXPECT_NE(failed.err.find("FJ7TEMSG.IFX"), std::string::npos) << failed.err;
    EXPECT_EQ(test::ReadFileText(dir / "FJ7TEMSG.IFX"), before);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"FJ7TEMSG.IFX", "messages.txt"}));

    // Written whole when the disk has room.
    ASSERT_EQ(run("").status, 0);
    EXPECT_NE(test::ReadFileText(dir / "FJ7TEMSG.IFX"), before);
}

} // namespace
} // namespace qv97
