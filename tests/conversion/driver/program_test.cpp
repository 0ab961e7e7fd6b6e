/** @file program_test.cpp qv97conv as the host starts it: the refusal without parameters, the
 * help, and the refusal of a client number that would leave its directory. */
#include "conversion/driver/exit_status.h"
#include "support/temp_dir.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using qv97::conversion::ExitCode;
using qv97::conversion::ExitStatusRow;
using qv97::conversion::kExitStatuses;

// Runs the built qv97conv through the shell and checks what a caller sees: its exit status, its
// text and the files it leaves. RunProgram starts it in a given directory and returns a
// ProgramRun, while EntriesUnder counts what lies in that directory, so that a test can show that
// a refused run created nothing. Each test works in its own temporary directory and first creates
// just the host files its case needs.
struct ProgramRun {
    int status = -1;
    std::string output;
};

/// Runs qv97conv in `dir` on the console back end with the given argument text.
ProgramRun RunProgram(const fs::path& dir, const std::string& arguments) {
    // The shell parses `arguments`, so a test can pass quotes: "'   '" reaches the program as one
    // argument of three blanks. Input comes from /dev/null, so a read meets end of file instead of
    // waiting, and 2>&1 puts error text into the same output.
    const std::string command = "cd '" + dir.string() + "' && QV97_UI=console " QV97CONV_PATH " " +
                                arguments + " </dev/null 2>&1";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 512> buffer{};
    // fgets takes at most 511 characters at a time; a longer line arrives in pieces that join up
    // again here.
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        run.output += buffer.data();
    }
    const int raw = pclose(pipe);
    // A run ended by a signal has no exit status and stays at -1, which no normal exit can give.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

std::size_t EntriesUnder(const fs::path& dir) {
    std::size_t n = 0;
    // Counts directories as well as files, at every depth.
    for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(dir)) {
        ++n;
    }
    return n;
}

class ProgramTest : public ::testing::Test {
protected:
    qv97::test::TempDir temp{"qv97-prog"};
    const fs::path dir = temp.path();
};

TEST_F(ProgramTest, WithoutParametersItRefusesAndTouchesNothing) {
    for (const char* arguments : {"", "'   '"}) {
        const ProgramRun run = RunProgram(dir, arguments);
        // The refusal still exits with 0, so only the text tells it from a conversion.
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.output.find("Warning"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("You can't access this program directly."), std::string::npos);
        EXPECT_EQ(EntriesUnder(dir), 0u);
    }
}

TEST_F(ProgramTest, HelpListsEveryExitStatus) {
    const ProgramRun run = RunProgram(dir, "--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("Usage: qv97conv HOSTDIR LASTYEARDIR THISYEARDIR CLIENTNUMBER"),
              std::string::npos);
    // Walks the program's own table, so a status added there must also appear in the help.
    for (const ExitStatusRow& row : kExitStatuses) {
        EXPECT_NE(run.output.find("  " + std::to_string(ExitCode(row.status)) + "  " +
                                  std::string(row.meaning)),
                  std::string::npos)
            << row.meaning;
    }
    EXPECT_EQ(EntriesUnder(dir), 0u);
}

TEST_F(ProgramTest, ClientNumberOutsideItsDirectoryIsRefused) {
    fs::create_directories(dir / "host" / "tmp");
    fs::create_directories(dir / "97");
    // The A at position 7 selects English, the language of the message expected below.
    std::ofstream(dir / "host" / "INFO97.PRM") << "TAVREL7A0NJ\r\n";
    // Taken after the setup: host, host/tmp, 97 and INFO97.PRM make 4.
    const std::size_t before = EntriesUnder(dir);
    const ProgramRun run = RunProgram(dir / "host", "./ ../96/ ../97/ ../../x");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("cannot be used as a file name"), std::string::npos) << run.output;
    EXPECT_EQ(EntriesUnder(dir), before);
}

TEST_F(ProgramTest, MissingHostParametersAreReportedAndNothingIsWritten) {
    fs::create_directories(dir / "97");
    // The run starts in dir, so ./ is a host directory without INFO97.PRM.
    const ProgramRun run = RunProgram(dir, "./ ./ ./97/ 123");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("INFO97.PRM"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_empty(dir / "97"));
}

} // namespace
