/** @file batch_safety_test.cpp What a batch must never lose: this year's files it could not see
 * or that appeared while it ran, clients whose file of last year changed under it, the files its
 * log and report are named after, and the run's own record when it is stopped. */
#include "batch/batch.h"
#include "batch/printable.h"
#include "clientstore/names.h"
#include "office_fixture.h"
#include "support/scoped_env.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <set>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>

namespace qv97::test {
namespace {

constexpr std::size_t kClients = 24;

class SafetyTest : public OfficeTest {
protected:
    void SetUp() override { MakeOffice(kClients); }

    /// The office's client numbers in the order a batch converts them.
    std::vector<std::string> NumbersInBatchOrder() const {
        std::vector<std::string> numbers = Numbers();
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
    const std::vector<std::string> numbers = NumbersInBatchOrder();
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
// some clients (under the name the batch writes, in other letters, or left under the backup's
// name in other letters), a sync tool replaces a file of last year by another client's, and one
// file of last year goes: none of it is converted over, beside, or under the wrong number.
TEST_F(SafetyTest, WhatChangesWhileTheBatchRunsIsKept) {
    const std::vector<std::string> numbers = NumbersInBatchOrder();
    const fs::path logFile = root / "log.jsonl";
    const auto small = [](std::string name) {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return static_cast<char>(std::tolower(c)); });
        return name;
    };
    // Client number, the name another program saves its file of this year under.
    std::vector<std::pair<std::string, std::string>> planted;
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
            ASSERT_GE(later.size(), 10u);
            later.erase(later.begin()); // perhaps under way
            for (std::size_t i = 0; i < 3; ++i) {
                planted.emplace_back(later[i], ThisYearName(later[i]));
            }
            planted.emplace_back(later[3], small(ThisYearName(later[3])));
            planted.emplace_back(later[4], small(BackupFileName(ThisYearName(later[4]))));
            for (const auto& [n, file] : planted) {
                WriteFileBytes(current / file, Bytes(last / LastYearName(n)));
            }
            swapped = later[5];
            swappedWith = later[6];
            fs::copy_file(last / LastYearName(swappedWith), root / "swap.tmp");
            fs::rename(root / "swap.tmp", last / LastYearName(swapped));
            removed = later[7];
            fs::remove(last / LastYearName(removed));
            ::kill(pid, SIGCONT);
        });
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    const auto log = Log(logFile);
    ASSERT_EQ(planted.size(), 5u);
    for (const auto& [n, file] : planted) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(Bytes(current / file) == Bytes(last / LastYearName(n)));
        if (file != ThisYearName(n)) {
            EXPECT_FALSE(fs::exists(current / ThisYearName(n))) << "nothing written beside it";
        }
        ASSERT_TRUE(log.contains(Key(n)));
        EXPECT_EQ(log.at(Key(n))["result"], "skipped");
        const std::string reason = log.at(Key(n))["reason"];
        EXPECT_NE(reason.find("saved by another program"), std::string::npos) << reason;
        EXPECT_EQ(reason.find(file) != std::string::npos, file != ThisYearName(n)) << reason;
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
        EXPECT_NE(refused.err.find("is using the host directory"), std::string::npos)
            << refused.err;
        EXPECT_EQ(refused.err.find("Client  was"), std::string::npos) << refused.err;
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

// As `qv97batch ... | head -1`: the reader goes after the first line. The batch is not killed
// by the broken pipe: it stops as for Ctrl-C and still writes its whole log and its report.
TEST_F(SafetyTest, AReaderThatQuitsStopsTheBatchInOrder) {
    const fs::path work = root / "work";
    fs::create_directories(work);
    const fs::path logFile = root / "log.jsonl";
    const fs::path reportFile = root / "report.html";
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::setenv("QV97_UI", "console", 1);
        ::setenv("QV97_WINDIR", (root / "windows").c_str(), 1);
        ::setenv("TMPDIR", work.c_str(), 1);
        ::execl(QV97BATCH_PATH, QV97BATCH_PATH, host.c_str(), last.c_str(), current.c_str(),
                "--jobs", "1", "--log", logFile.c_str(), "--report", reportFile.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    for (char c = 0; ::read(out[0], &c, 1) == 1 && c != '\n';) {
    }
    ::close(out[0]);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
    const std::vector<std::string> written = Names(current);
    EXPECT_EQ(WEXITSTATUS(raw), written.size() < kClients + 1 ? 1 : 0);
    EXPECT_EQ(Log(logFile).size(), written.size());
    EXPECT_GT(fs::file_size(reportFile), 0u);
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_EQ(PartFiles(), 0);
}

// The private directory of a batch that was killed, with the notes of the clients it was
// converting, and the files it was writing its log and report in are swept by the next batch;
// nothing else is.
TEST_F(SafetyTest, TheNextBatchSweepsWhatAKilledOneLeft) {
    const fs::path work = root / "work";
    fs::create_directories(work);
    ::setenv("TMPDIR", work.c_str(), 1);
    const std::vector<std::string> outputs = {"--log", (root / "log.jsonl").string(), "--report",
                                              (root / "report.html").string()};
    int lines = 0;
    std::vector<std::string> options = {"--jobs", "2"};
    options.insert(options.end(), outputs.begin(), outputs.end());
    const ProgramRun killed = Batch(options, [&](const std::string& /*line*/, pid_t pid) {
        if (++lines == 2) {
            ::kill(pid, SIGKILL);
        }
    });
    EXPECT_EQ(killed.status, -1);
    const std::vector<std::string> left = Names(work);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(PartFiles(), 3) << "the log, the report and the season's record";
    // Beside them: the output of a batch still running (it holds its lock), names that only
    // look like an output's, another user's file, a link and a directory.
    std::ofstream(root / "log.jsonl.part-live01") << "a running batch's log";
    const int liveLog = ::open((root / "log.jsonl.part-live01").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(liveLog, LOCK_EX), 0);
    const std::vector<std::string> kept = {"log.jsonl.part-abc",      "log.jsonl.part-abcdefg",
                                           "log.jsonl.part-ab.def",   "other.jsonl.part-abcdef",
                                           "report.html.part-other1", "log.jsonl.part-link01"};
    for (std::size_t i = 0; i + 2 < kept.size(); ++i) {
        std::ofstream(root / kept[i]) << "not a batch's output";
    }
    std::ofstream(root / kept[4]) << "another user's";
    ASSERT_EQ(::chown((root / kept[4]).c_str(), 65534, 65534), 0);
    std::ofstream(root / "victim.txt") << "a preparer's file";
    fs::create_symlink(root / "victim.txt", root / kept[5]);
    fs::create_directory(root / "report.html.part-dir001");
    // Beside it: a batch still running (it holds its directory's lock), a directory without a
    // batch's mark, and a link to a directory that looks like a batch's.
    fs::create_directories(work / "qv97batch-live01");
    std::ofstream(work / "qv97batch-live01" / "owner");
    const int live = ::open((work / "qv97batch-live01").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    fs::create_directories(work / "qv97batch-nomark" / "1");
    std::ofstream(work / "qv97batch-nomark" / "1" / "CLIENT.NOT") << "a note";
    fs::create_directories(root / "victim");
    std::ofstream(root / "victim" / "owner");
    fs::create_directory_symlink(root / "victim", work / "qv97batch-link01");

    const ProgramRun next = Batch(outputs);
    ::close(live);
    ::close(liveLog);
    ::unsetenv("TMPDIR");
    EXPECT_EQ(next.status, 0) << next.out << next.err;
    EXPECT_EQ(Names(work), (std::vector<std::string>{"qv97batch-link01", "qv97batch-live01",
                                                     "qv97batch-nomark"}));
    EXPECT_TRUE(fs::exists(work / "qv97batch-nomark" / "1" / "CLIENT.NOT"));
    EXPECT_TRUE(fs::exists(root / "victim" / "owner"));
    std::vector<std::string> parts;
    for (const std::string& name : Names(root)) {
        if (name.find(".part-") != std::string::npos) {
            parts.push_back(name);
        }
    }
    std::vector<std::string> expected = kept;
    expected.push_back("log.jsonl.part-live01");
    expected.push_back("report.html.part-dir001");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(parts, expected);
    EXPECT_EQ(fs::file_size(root / "victim.txt"), 17u);
}

// Every entry named as a client file is converted or fails with its reason, under its own name:
// a stray copy of a client's file or a second file in another case never stands for that
// client, whose own conversion succeeds. What a damaged first record holds reaches neither the
// terminal nor the report as it is.
TEST_F(SafetyTest, EveryEntryIsAccountedForUnderItsOwnName) {
    const std::string copied = office::ClientNumber(1);
    fs::create_directory(last / "11111111.1J6");
    ASSERT_EQ(::mkfifo((last / "22222222.2J6").c_str(), 0600), 0);
    fs::create_symlink(last / "gone.J6", last / "33333333.3J6");
    fs::copy_file(last / "MODEL1__._J6", last / "44444444.4J6");
    fs::copy_file(last / LastYearName(copied), last / "18888888.8J6");
    fs::copy_file(last / "12345678.9J6", last / "12345678.9j6");
    // A first record whose number holds an escape sequence and a byte of no character.
    std::vector<std::uint8_t> damaged = Bytes(last / LastYearName(office::ClientNumber(2)));
    const std::string number = "55\x1b[2J\x81"
                               "55";
    std::copy(number.begin(), number.end(), damaged.begin() + 3);
    WriteFileBytes(last / "55555555.5J6", damaged);
    // A client converted with such a name.
    clientjson::Json odd = office::VariedClient(sample, 3);
    odd["first"]["NoClient"] = "666666666";
    odd["first"]["NomCt"] = "Zzzzzzzz";
    std::vector<std::uint8_t> oddBytes = clientjson::PackClientFile(odd);
    const std::string name = "\x1b]0;x\x07\x9b\x81";
    const std::string_view shownName = "Zzzzzzzz";
    const auto at =
        std::search(oddBytes.begin(), oddBytes.begin() + 506, shownName.begin(), shownName.end());
    ASSERT_NE(at, oddBytes.begin() + 506);
    std::copy(name.begin(), name.end(), at);
    WriteFileBytes(last / "66666666.6J6", oddBytes);

    const fs::path logFile = root / "log.jsonl";
    const fs::path reportFile = root / "report.html";
    const ProgramRun run = Batch({"--log", logFile.string(), "--report", reportFile.string()});
    EXPECT_EQ(run.status, 1);
    const auto log = Log(logFile);
    const std::vector<std::pair<const char*, const char*>> entries = {
        {"11111111.1J6", "a directory, not a client file"},
        {"22222222.2J6", "not a regular file"},
        {"33333333.3J6", "a link to "},
        {"44444444.4J6", "the file holds the model client MODEL1"},
        {"18888888.8J6", "the file holds client 100007919, whose file of last year is named "
                         "10000791.9J6: a stray copy"},
        {"12345678.9j6", "a second file of client 123456789 beside "},
        {"55555555.5J6", "cannot be used as a file name"},
    };
    for (const auto& [file, reason] : entries) {
        SCOPED_TRACE(file);
        const std::string key = "|" + (last / file).string();
        ASSERT_TRUE(log.contains(key)) << "no line under the file's own name";
        EXPECT_EQ(log.at(key)["result"], "failed");
        EXPECT_NE(log.at(key)["reason"].get<std::string>().find(reason), std::string::npos)
            << log.at(key)["reason"];
    }
    // The clients whose files were copied are converted under their own numbers alone.
    for (const std::string& n : {copied, std::string("123456789"), std::string("666666666")}) {
        EXPECT_EQ(log.at(Key(n))["result"], "converted") << n;
        EXPECT_TRUE(fs::exists(current / ThisYearName(n))) << n;
    }
    EXPECT_EQ(log.size(), kClients + 2 + entries.size());

    // Only printable UTF-8 reaches the person; the report's sections have ids of their own.
    std::stringstream report;
    report << std::ifstream(reportFile).rdbuf();
    for (const std::string& shown : {run.out, run.err, report.str()}) {
        std::string lines = shown;
        std::replace(lines.begin(), lines.end(), '\n', ' ');
        EXPECT_EQ(batch::Printable(lines), lines);
    }
    std::set<std::string> ids;
    const std::string page = report.str();
    for (std::size_t i = page.find(" id=\""); i != std::string::npos;
         i = page.find(" id=\"", i + 1)) {
        const std::size_t start = i + 5;
        const std::string id = page.substr(start, page.find('"', start) - start);
        EXPECT_TRUE(ids.insert(id).second) << "two sections share the id " << id;
    }
    EXPECT_TRUE(ids.contains("file-18888888.8J6"));
}

// One cause, one stop: a batch that cannot work at all says why in one line and exits 1,
// without a summary of clients it never looked at and without touching any file.
TEST_F(SafetyTest, WhatStopsTheWholeBatchIsToldOnce) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> undo;
        const char* error;
    };
    const fs::path param = host / "INFO97.PRM";
    const std::vector<std::uint8_t> paramBytes = Bytes(param);
    const std::vector<Case> cases = {
        {"this year's directory read-only",
         [&] {
             RunWithoutPrivileges();
             ::chmod(current.c_str(), 0555);
         },
         [&] { ::chmod(current.c_str(), 0755); }, "cannot write in this year's directory"},
        {"last year's directory cannot be listed",
         [&] {
             RunWithoutPrivileges();
             ::chmod(last.c_str(), 0300);
         },
         [&] { ::chmod(last.c_str(), 0755); }, "cannot read the directory"},
        {"this year's directory missing", [&] { fs::remove(current); },
         [&] { fs::create_directory(current); }, "is not a directory"},
        {"the host's parameter file missing", [&] { fs::remove(param); },
         [&] { WriteFileBytes(param, paramBytes); }, "cannot read the host's parameter file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const ProgramRun run = Batch({});
        c.undo();
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("qv97batch: ")) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_TRUE(fs::is_empty(current));
    }
}

// A listing of either directory of the office that breaks off part-way (a disk that fails in
// the middle of it) is no listing: the batch stops before any client, with the reason (the
// program's one line and exit status 1 above).
TEST_F(SafetyTest, AListingThatBreaksOffStopsTheBatchBeforeAnyClient) {
    const ScopedVariable windows("QV97_WINDIR", (root / "windows").c_str());
    const std::size_t lastYearNames = Names(last).size();
    struct Case {
        const char* what;
        fs::path directory;
        std::size_t namesBeforeBreak;
    };
    // This year's directory holds more names than last year's: its reading alone breaks.
    for (int i = 0; i < 40; ++i) {
        std::ofstream(current / ("NOTE" + std::to_string(i) + ".TXT")) << "a preparer's file";
    }
    for (const Case& c : {Case{"last year's directory", last, 3},
                          Case{"this year's directory", current, lastYearNames}}) {
        SCOPED_TRACE(c.what);
        const auto before = Snapshot(current);
        batch::BatchOptions options;
        options.hostDirectory = host.string() + "/";
        options.lastYearDirectory = last.string() + "/";
        options.thisYearDirectory = current.string() + "/";
        options.faults.namesBeforeListingBreaks = c.namesBeforeBreak;
        options.faults.failureStatus = platform::status::kDiskRead;
        batch::BatchControl control;
        const batch::BatchSummary summary = batch::RunBatch(options, control);
        EXPECT_EQ(summary.error, "cannot read the directory " + c.directory.string() +
                                     "/ to its end: Disk read error !");
        EXPECT_TRUE(summary.clients.empty());
        EXPECT_EQ(Differences(before, Snapshot(current)), std::vector<std::string>{});
    }
}

// A fault of the program in a worker (here in what it tells of a client done) stops the batch as
// a signal does, with the reason, instead of ending the process: the clients converted before it
// are saved, the others untouched.
TEST_F(SafetyTest, AFaultOfTheProgramInAWorkerStopsTheBatchInOrder) {
    const ScopedVariable windows("QV97_WINDIR", (root / "windows").c_str());
    batch::BatchOptions options;
    options.hostDirectory = host.string() + "/";
    options.lastYearDirectory = last.string() + "/";
    options.thisYearDirectory = current.string() + "/";
    options.jobs = 2;
    batch::BatchControl control;
    std::atomic<int> told{0};
    const batch::BatchSummary summary = batch::RunBatch(
        options, control, [&](const batch::ClientRecord&, std::size_t, std::size_t) {
            if (++told == 3) {
                throw std::logic_error("a fault of the program");
            }
        });
    EXPECT_EQ(summary.error, "unexpected failure: a fault of the program");
    EXPECT_TRUE(control.stop.load());
    EXPECT_LT(summary.clients.size(), Numbers().size()) << "no client started after it";
    EXPECT_GE(summary.clients.size(), 3U);
    std::size_t saved = 0;
    for (const std::string& name : Names(current)) {
        saved += name.ends_with("J7") ? 1 : 0;
    }
    EXPECT_EQ(saved, summary.converted);
}

} // namespace
} // namespace qv97::test
