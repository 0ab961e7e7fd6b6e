/** @file batch_safety_test.cpp What a batch must never lose: this year's files it could not see
 * or that appeared while it ran, clients whose file of last year changed under it, the files its
 * log and report are named after, and the run's own record when it is stopped. */
#include "clientstore/names.h"
#include "office_fixture.h"

#include <set>
#include <sys/file.h>
#include <sys/stat.h>

namespace qv97::test {
namespace {

constexpr std::size_t kClients = 24;

class SafetyTest : public OfficeTest {
protected:
    void SetUp() override { MakeOffice(kClients); }

    /// The office's client numbers in the order a batch converts them.
    static std::vector<std::string> Numbers() {
        std::vector<std::string> numbers = {"123456789"};
        for (std::size_t i = 0; i < kClients; ++i) {
            numbers.push_back(office::ClientNumber(i));
        }
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    using Files = std::map<std::string, std::vector<std::uint8_t>>;
    /// The names of the files that differ between two snapshots of a directory.
    static std::vector<std::string> Differences(const Files& before, const Files& after) {
        std::set<std::string> names;
        for (const Files* files : {&before, &after}) {
            for (const auto& [name, bytes] : *files) {
                const auto other = (files == &before ? after : before).find(name);
                if (other == (files == &before ? after : before).end() || other->second != bytes) {
                    names.insert(name);
                }
            }
        }
        return {names.begin(), names.end()};
    }
    static Files Snapshot(const fs::path& dir) {
        std::map<std::string, std::vector<std::uint8_t>> files;
        for (const std::string& name : Names(dir)) {
            if (fs::is_regular_file(dir / name)) {
                files[name] = Bytes(dir / name);
            }
        }
        return files;
    }
    /// Files left beside the outputs in the root.
    long PartFiles() const {
        const std::vector<std::string> names = Names(root);
        return std::count_if(names.begin(), names.end(), [](const std::string& n) {
            return n.find(".part-") != std::string::npos;
        });
    }
    /// The log's line of a client of the office, keyed as Log keys it.
    std::string Key(const std::string& number) const {
        return number + "|" + (last / LastYearName(number)).string();
    }
};

// A listing of this year's directory that fails is never taken for an empty one, and a file of
// this year left under the backup name of an interrupted save is this year's file.
TEST_F(SafetyTest, WhatTheBatchCannotSeeIsNeverConvertedOver) {
    ASSERT_EQ(Batch({}).status, 0);
    const std::vector<std::string> numbers = Numbers();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int status;
        const char* error;  ///< on standard error, or nothing
        const char* reason; ///< the log's reason for client 3, or nothing
    };
    const std::string backedUp = numbers[3];
    const std::vector<Case> cases = {
        {"this year's directory can be entered but not read",
         [&] {
             RunWithoutPrivileges();
             ::chmod(current.c_str(), 0300);
         },
         1, "cannot read the directory", nullptr},
        {"this year's file only under the backup name of an interrupted save",
         [&] {
             fs::rename(current / ThisYearName(backedUp),
                        current / BackupFileName(ThisYearName(backedUp)));
         },
         0, nullptr, "put back from the copy an interrupted save left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = Snapshot(current);
        c.arrange();
        const ProgramRun run = Batch({"--log", (root / "log.jsonl").string()});
        ::chmod(current.c_str(), 0755);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        if (c.error != nullptr) {
            EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
            EXPECT_EQ(run.out.find("converted"), std::string::npos) << run.out;
        }
        if (c.reason != nullptr) {
            const auto log = Log(root / "log.jsonl");
            ASSERT_TRUE(log.contains(Key(backedUp)));
            EXPECT_EQ(log.at(Key(backedUp))["result"], "skipped");
            EXPECT_NE(log.at(Key(backedUp))["reason"].get<std::string>().find(c.reason),
                      std::string::npos);
        }
        // Every file of this year is as it was, under its own name.
        EXPECT_EQ(Differences(before, Snapshot(current)), std::vector<std::string>{});
    }
}

// Between the office's listing and a client's turn, another program saves this year's file of
// some clients, a sync tool replaces a file of last year by another client's, and one file of
// last year goes: none of it is converted over or under the wrong number.
TEST_F(SafetyTest, WhatChangesWhileTheBatchRunsIsKept) {
    const std::vector<std::string> numbers = Numbers();
    const fs::path logFile = root / "log.jsonl";
    std::vector<std::string> planted;
    std::string swapped;
    std::string swappedWith;
    std::string removed;
    int lines = 0;
    const ProgramRun run = Batch(
        {"--jobs", "1", "--log", logFile.string()}, [&](const std::string& /*line*/, pid_t pid) {
            if (++lines != 1) {
                return;
            }
            ::kill(pid, SIGSTOP);
            int stopped = 0;
            ::waitpid(pid, &stopped, WUNTRACED);
            // The clients done so far are in the log being written beside its name; with one
            // worker the next one in number order may be under way: the changes go after it.
            std::set<std::string> done;
            for (const std::string& name : Names(root)) {
                if (name.starts_with("log.jsonl.part-")) {
                    for (const auto& [key, line] : Log(root / name)) {
                        done.insert(line["number"].get<std::string>());
                    }
                }
            }
            std::vector<std::string> later;
            for (const std::string& n : numbers) {
                if (!done.contains(n)) {
                    later.push_back(n);
                }
            }
            ASSERT_GE(later.size(), 8u);
            later.erase(later.begin()); // perhaps under way
            for (std::size_t i = 0; i < 3; ++i) {
                planted.push_back(later[i]);
                WriteBytes(current / ThisYearName(later[i]), Bytes(last / LastYearName(later[i])));
            }
            swapped = later[3];
            swappedWith = later[4];
            fs::copy_file(last / LastYearName(swappedWith), root / "swap.tmp");
            fs::rename(root / "swap.tmp", last / LastYearName(swapped));
            removed = later[5];
            fs::remove(last / LastYearName(removed));
            ::kill(pid, SIGCONT);
        });
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    const auto log = Log(logFile);
    ASSERT_EQ(planted.size(), 3u);
    for (const std::string& n : planted) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(Bytes(current / ThisYearName(n)) == Bytes(last / LastYearName(n)));
        ASSERT_TRUE(log.contains(Key(n)));
        EXPECT_EQ(log.at(Key(n))["result"], "skipped");
        EXPECT_NE(log.at(Key(n))["reason"].get<std::string>().find("saved by another program"),
                  std::string::npos);
    }
    ASSERT_TRUE(log.contains(Key(swapped)));
    EXPECT_EQ(log.at(Key(swapped))["result"], "failed");
    EXPECT_NE(log.at(Key(swapped))["reason"].get<std::string>().find(
                  LastYearName(swapped) + " holds client " + swappedWith),
              std::string::npos)
        << log.at(Key(swapped)).dump();
    EXPECT_FALSE(fs::exists(current / ThisYearName(swapped)));
    EXPECT_EQ(log.at(Key(swappedWith))["result"], "converted");
    ASSERT_TRUE(log.contains(Key(removed)));
    EXPECT_EQ(log.at(Key(removed))["result"], "failed");
    EXPECT_NE(log.at(Key(removed))["reason"].get<std::string>().find("is gone"), std::string::npos);
    EXPECT_FALSE(fs::exists(current / ThisYearName(removed)));
    EXPECT_EQ(log.size(), numbers.size());
}

// The log and the report never land where the office's files are, are opened only once the
// batch holds the host, and always describe the run that wrote them.
TEST_F(SafetyTest, TheOutputsNeverTouchWhatTheRunMayNotWrite) {
    fs::create_directories(root / "elsewhere");
    fs::create_directory_symlink(current, root / "elsewhere" / "97link");
    fs::create_symlink(last / "12345678.9J6", root / "elsewhere" / "log.jsonl");
    const auto office = [&] {
        Files all;
        for (const fs::path& dir : {last, host / "DATA", root / "elsewhere"}) {
            for (auto& [name, bytes] : Snapshot(dir)) {
                all[(dir / name).string()] = std::move(bytes);
            }
        }
        return all;
    };
    const auto before = office();
    for (const fs::path& refused :
         {last / "12345678.9J6", current / "report.html", host / "DATA" / "log.jsonl",
          root / "elsewhere" / "97link" / "report.html", root / "elsewhere" / "12345678.9J7",
          root / "elsewhere" / "log.jsonl"}) {
        for (const char* option : {"--log", "--report"}) {
            SCOPED_TRACE(refused.string() + " " + option);
            const ProgramRun run = Batch({option, refused.string()});
            EXPECT_EQ(run.status, 2);
            EXPECT_NE(run.err.find("the log and the report go elsewhere"), std::string::npos)
                << run.err;
        }
    }
    EXPECT_EQ(Differences(before, office()), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_empty(current));

    // A batch refused by the lock leaves the log and the report of the one running alone.
    const fs::path logFile = root / "log.jsonl";
    const fs::path reportFile = root / "report.html";
    std::ofstream(logFile) << "the running batch's log\n";
    std::ofstream(reportFile) << "the last batch's report\n";
    {
        const int lock = ::open((host / "tmp" / "QV97CONV.LCK").c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        ::setenv("QV97_LOCK_WAIT", "0", 1);
        const ProgramRun refused =
            Batch({"--log", logFile.string(), "--report", reportFile.string()});
        ::unsetenv("QV97_LOCK_WAIT");
        ::close(lock);
        EXPECT_EQ(refused.status, 1);
        // One cause, one line: no summary of clients never looked at.
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_NE(refused.err.find("in use"), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out, "");
    }
    std::stringstream oldLog;
    oldLog << std::ifstream(logFile).rdbuf();
    EXPECT_EQ(oldLog.str(), "the running batch's log\n");
    EXPECT_EQ(PartFiles(), 0) << "no file left beside the outputs";

    // A stop that comes once the last client is done: this run's log and report, and the exit
    // status of a batch that did every client.
    int converted = 0;
    const ProgramRun run = Batch(
        {"--jobs", "1", "--log", logFile.string(), "--report", reportFile.string()},
        [&](const std::string& line, pid_t pid) {
            if (line.starts_with("converted ") && ++converted == static_cast<int>(kClients + 1)) {
                ::kill(pid, SIGINT);
            }
        });
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(Log(logFile).size(), kClients + 1);
    std::stringstream report;
    report << std::ifstream(reportFile).rdbuf();
    EXPECT_NE(report.str().find("<html"), std::string::npos);
    EXPECT_NE(report.str().find("123456789"), std::string::npos);
    EXPECT_EQ(PartFiles(), 0) << "no file left beside the outputs";
}

} // namespace
} // namespace qv97::test
