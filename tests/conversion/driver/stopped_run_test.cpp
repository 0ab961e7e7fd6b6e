/** @file stopped_run_test.cpp qv97conv runs that must not save, and the runs after them: failed
 * loads leave this year's file byte for byte, a run failed or killed at any file call leaves a
 * whole file and the next run recovers, a second run on one host directory waits and gives up,
 * and two clients converted at once keep their own notes. */
#include "conversion/driver/convert_client.h"
#include "conversion/driver/driver.h"
#include "platform/file_lock.h"
#include "support/conversion_run.h"
#include "support/killed_child.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qv97::conversion {
namespace {

namespace fs = std::filesystem;
using test::ClientBuilder;
using test::Converted;
using test::kClient;
using test::kModelValue;
using test::R;
using test::ReadFileBytes;
using test::WriteFileBytes;

/// A run that stops: this year's file is left byte for byte and the one message names the client
/// and the file as it lies on the disk.
class StoppedRunTest : public test::ConversionRun {
protected:
    void SetUp() override {
        ConversionRun::SetUp();
        LastYear('A', ' ').T1()[1][1561] = R(10);
        lastYear->Save(root / "96", kClient, true);
        // This year's work on the client, which a failed run must leave as it is.
        fs::copy_file(LastYearsFile(), ThisYearsFile());
        thisYear = ReadFileBytes(ThisYearsFile());
    }
    fs::path LastYearsFile() const { return root / "96" / "12345678.9J6"; }
    /// Runs and checks what every stopped run must hold; returns the messages.
    std::string ExpectStopped(int status, const std::string& file,
                              const std::string& lastYearDir = {}) {
        const std::string dir = lastYearDir.empty() ? (root / "96").string() : lastYearDir;
        const int rc = std::system(Command(kClient, dir, "stderr.txt").c_str());
        EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, status);
        EXPECT_EQ(ReadFileBytes(ThisYearsFile()), thisYear);
        EXPECT_EQ(std::distance(fs::directory_iterator(root / "97"), fs::directory_iterator()), 1)
            << "nothing beside this year's file";
        const std::string err = Stderr();
        EXPECT_NE(err.find(kClient), std::string::npos) << err;
        EXPECT_NE(err.find(file), std::string::npos) << err;
        return err;
    }
    /// Takes the host directory's lock as another run would hold it.
    void HoldHostLock(platform::FileLock& lock) const {
        std::uint16_t status = 0;
        ASSERT_EQ(lock.Acquire((root / "host" / "tmp" / "QV97CONV.LCK").string(),
                               std::chrono::milliseconds(0), status),
                  platform::FileLock::Outcome::Held);
    }
    std::vector<std::uint8_t> thisYear;
};

TEST_F(StoppedRunTest, ALoadThatFailsNeverOverwritesThisYearsFile) {
    const std::string last = LastYearsFile().string();
    const std::string prm = (root / "host" / "INFO97.PRM").string();
    const auto resize = [&](std::uintmax_t size) { fs::resize_file(LastYearsFile(), size); };
    const auto setByte = [&](std::streamoff at, char value) {
        std::fstream f(LastYearsFile(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(at);
        f.put(value);
    };
    const auto writeParam = [&](const std::string& text) {
        std::ofstream(prm, std::ios::binary | std::ios::trunc) << text;
    };
    struct Case {
        const char* what;
        std::function<void()> damage;
        int status;
        std::string file;
        const char* says;
        std::string lastYearDir = {};
    };
    const std::vector<Case> cases = {
        {"last year's directory mistyped", [] {}, 4, (root / "96x" / "12345678.9J6").string(),
         "Path not found", (root / "96x").string()},
        {"an empty file", [&] { resize(0); }, 4, last, "not a whole client file"},
        {"cut in a record", [&] { resize(fs::file_size(LastYearsFile()) - 100); }, 4, last,
         "not a whole client file"},
        {"no first record", [&] { setByte(0, 'A'); }, 4, last, "not a whole client file"},
        {"another product", [&] { setByte(371, 'X'); }, 4, last, "another product"},
        {"a directory", [&] { fs::remove(LastYearsFile()), fs::create_directory(LastYearsFile()); },
         4, last, "it is a directory, not a client file"},
        {"last year's file missing", [&] { fs::remove(LastYearsFile()); }, 5, last,
         "not replaced by the model client"},
        {"this year's model missing", [&] { fs::remove(root / "host" / "DATA" / "MODEL1__._J7"); },
         4, (root / "host" / "DATA" / "MODEL1__._J7").string(), "Files not found"},
        {"parameter file missing", [&] { fs::remove(prm); }, 2, prm, "Files not found"},
        {"parameter file empty", [&] { writeParam(""); }, 2, prm, "is empty"},
        {"parameter file cut", [&] { writeParam("TAVREL\r\n"); }, 2, prm, "too short"},
        {"parameter file binary", [&] { writeParam(std::string("TAVREL7A0NJ\0\x01\x02", 14)); }, 2,
         prm, "not text"},
        {"temporary directory that is a file",
         [&] { fs::remove_all(root / "host" / "tmp"), std::ofstream(root / "host" / "tmp"); }, 3,
         (root / "host" / "tmp" / "QV97CONV.LCK").string(), "Path not found"},
        {"the host's lock file a link to a device",
         [&] { fs::create_symlink("/dev/zero", root / "host" / "tmp" / "QV97CONV.LCK"); }, 3,
         (root / "host" / "tmp" / "QV97CONV.LCK").string(), "Not a regular file"},
    };
    const std::vector<std::uint8_t> good = ReadFileBytes(LastYearsFile());
    const std::string param = hostParam + "\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        const std::string err = ExpectStopped(c.status, c.file, c.lastYearDir);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // Put back what the case damaged.
        fs::remove_all(LastYearsFile());
        WriteFileBytes(LastYearsFile(), good);
        writeParam(param);
        if (!fs::is_directory(root / "host" / "tmp")) {
            fs::remove(root / "host" / "tmp");
            fs::create_directory(root / "host" / "tmp");
        }
        if (fs::is_symlink(root / "host" / "tmp" / "QV97CONV.LCK")) {
            fs::remove(root / "host" / "tmp" / "QV97CONV.LCK");
        }
        if (!fs::exists(root / "host" / "DATA" / "MODEL1__._J7")) {
            WriteModel(hostParam);
        }
    }
    // With everything put back the same run converts.
    EXPECT_EQ(RunConversion(), 0) << Stderr();
    EXPECT_NE(ReadFileBytes(ThisYearsFile()), thisYear);
}

/// Runs of the conversion in this process, from the host directory as the host starts them, with
/// a fault plan for the file calls.
class FaultedRunTest : public StoppedRunTest {
protected:
    void SetUp() override {
        StoppedRunTest::SetUp();
        before = fs::current_path();
        fs::current_path(root / "host");
        settings.windowsDir = (root / "windows").string();
        settings.lockWait = std::chrono::milliseconds(0);
        parameters = {(root / "host").string() + "/", (root / "96").string() + "/",
                      (root / "97").string() + "/", kClient};
    }
    void TearDown() override { fs::current_path(before); }

    /// The file calls of a run, once a first run has left the client's notes in the temporary
    /// directory as every later run finds them; and the size of the file it writes.
    std::pair<std::uint64_t, std::uintmax_t> MeasureRun() {
        std::uint64_t calls = 0;
        EXPECT_EQ(Run({}), ExitStatus::Converted);
        EXPECT_EQ(Run({}, &calls), ExitStatus::Converted);
        return {calls, fs::file_size(ThisYearsFile())};
    }
    /// One run; `calls` receives the file calls it made.
    ExitStatus Run(const platform::FaultPlan& plan, std::uint64_t* calls = nullptr) {
        ConversionContext ctx(settings, std::make_unique<platform::ScriptedUserInterface>());
        ctx.sys.files.ArmFaults(plan);
        const ExitStatus status = conversion::RunConversion(ctx, parameters).exit;
        if (calls != nullptr) {
            *calls = ctx.sys.files.FileCallsMade();
        }
        return status;
    }
    void PutThisYearsFileBack() { WriteFileBytes(ThisYearsFile(), thisYear); }
    /// This year's name holds the previous file or a whole converted one.
    void ExpectAWholeFile(std::uintmax_t newSize) {
        if (ReadFileBytes(ThisYearsFile()) != thisYear) {
            Converted out;
            EXPECT_EQ(fs::file_size(ThisYearsFile()), newSize);
            ASSERT_NO_FATAL_FAILURE(ReadBack(out, hostParam));
        }
    }
    /// Whatever a run left beside the file, the next one puts in order and converts.
    void ExpectTheNextRunRecovers() {
        EXPECT_EQ(Run({}), ExitStatus::Converted);
        EXPECT_EQ(std::distance(fs::directory_iterator(root / "97"), fs::directory_iterator()), 1);
    }

    fs::path before;
    platform::Settings settings;
    std::vector<std::string> parameters;
};

TEST_F(FaultedRunTest, AFailureAtAnyFileCallLeavesThisYearsFileOrAWholeNewOne) {
    const auto [calls, newSize] = MeasureRun();
    ASSERT_GT(calls, 50U);
    int stopped = 0;
    for (std::uint64_t n = 0; n <= calls; ++n) {
        SCOPED_TRACE(n);
        PutThisYearsFileBack();
        platform::FaultPlan plan;
        plan.callsBeforeFailure = n; // every call fails from the n-th on, as when the disk goes
        if (Run(plan) != ExitStatus::Converted) {
            ++stopped;
            EXPECT_EQ(ReadFileBytes(ThisYearsFile()), thisYear);
        }
        ExpectAWholeFile(newSize);
        ExpectTheNextRunRecovers();
    }
    EXPECT_GT(stopped, 50);
    RecordProperty("failurePoints", static_cast<int>(calls) + 1);
}

TEST_F(FaultedRunTest, AKillAtAnyFileCallLeavesAWholeFileAndTheNextRunRecovers) {
    const auto [calls, newSize] = MeasureRun();
    int killed = 0;
    for (std::uint64_t n = 0; n <= calls; ++n) {
        SCOPED_TRACE(n);
        PutThisYearsFileBack();
        const test::ChildEnd end = test::RunInChild([&] {
            platform::FaultPlan plan;
            plan.callsBeforeKill = n;
            return ExitCode(Run(plan));
        });
        killed += end == test::ChildEnd::Killed ? 1 : 0;
        EXPECT_NE(end, test::ChildEnd::Failed);
        ExpectAWholeFile(newSize);
        ExpectTheNextRunRecovers();
    }
    EXPECT_EQ(killed, static_cast<int>(calls)) << "killed at every file call of the run";
    RecordProperty("killPoints", killed);
}

// A fault of the program (an exception no step expects) at any file call of a run: one box names
// the client and the file, the exit status says it, this year's file is whole, the host's lock is
// free again and the next run recovers.
TEST_F(FaultedRunTest, AFaultOfTheProgramAtAnyFileCallIsToldOnceAndLosesNothing) {
    const auto [calls, newSize] = MeasureRun();
    int faulted = 0;
    int afterTheSave = 0;
    for (std::uint64_t n = 0; n <= calls; ++n) {
        SCOPED_TRACE(n);
        PutThisYearsFileBack();
        auto ui = std::make_unique<platform::ScriptedUserInterface>();
        platform::ScriptedUserInterface& boxes = *ui;
        ConversionOutcome outcome;
        {
            ConversionContext ctx(settings, std::move(ui));
            platform::FaultPlan plan;
            plan.callsBeforeThrow = n;
            ctx.sys.files.ArmFaults(plan);
            outcome = conversion::RunConversion(ctx, parameters);
            if (outcome.exit == ExitStatus::UnexpectedFailure) {
                ++faulted;
                ASSERT_EQ(boxes.boxes.size(), 1U) << "told once";
                const std::string& text = boxes.boxes.back().text;
                EXPECT_NE(text.find("File: " + root.string()), std::string::npos) << text;
                EXPECT_NE(outcome.reason.find("unexpected failure: a simulated fault"),
                          std::string::npos)
                    << outcome.reason;
                if (ReadFileBytes(ThisYearsFile()) == thisYear) {
                    EXPECT_NE(text.find("Client 123456789 was not converted: an unexpected fault "
                                        "of the program stopped it (a simulated fault of the "
                                        "program at file call"),
                              std::string::npos)
                        << text;
                    EXPECT_NE(outcome.reason.find("; nothing was saved"), std::string::npos);
                } else {
                    // The fault came once the new file was in place: the box says so.
                    ++afterTheSave;
                    EXPECT_NE(text.find("Client 123456789 was saved, then an unexpected fault of "
                                        "the program stopped the run"),
                              std::string::npos)
                        << text;
                    EXPECT_NE(outcome.reason.find("; this year's file was saved before it"),
                              std::string::npos);
                }
            } else {
                EXPECT_EQ(outcome.exit, ExitStatus::Converted) << outcome.reason;
            }
        }
        platform::FileLock lock;
        std::uint16_t status = 0;
        EXPECT_EQ(lock.Acquire((root / "host" / "tmp" / "QV97CONV.LCK").string(),
                               std::chrono::milliseconds(0), status),
                  platform::FileLock::Outcome::Held)
            << "the host's lock is given back";
        lock.Release();
        ExpectAWholeFile(newSize);
        ExpectTheNextRunRecovers();
    }
    EXPECT_EQ(faulted, static_cast<int>(calls)) << "a fault at every file call of the run";
    EXPECT_GT(afterTheSave, 0) << "the calls that only make the save last through a power cut";
}

TEST_F(FaultedRunTest, ACallerThatHoldsTheHostsLockRunsWithinIt) {
    platform::FileLock held;
    ASSERT_NO_FATAL_FAILURE(HoldHostLock(held));
    ConversionContext ctx(settings, std::make_unique<platform::ScriptedUserInterface>());
    RunOptions withinIt;
    withinIt.locking = HostLockMode::HeldByCaller;
    EXPECT_EQ(conversion::RunConversion(ctx, parameters, withinIt).exit, ExitStatus::Converted);
    EXPECT_EQ(Run({}), ExitStatus::HostBusy) << "a run of its own waits for the lock";
}

TEST_F(StoppedRunTest, AClientWithoutAFileOfEitherYearIsMadeFromTheModel) {
    fs::remove(LastYearsFile());
    fs::remove(ThisYearsFile());
    EXPECT_EQ(RunConversion(), 0) << Stderr();
    Converted out;
    ASSERT_NO_FATAL_FAILURE(ReadBack(out, hostParam));
    EXPECT_EQ(out.T1(1, 9), kModelValue); // no row carries field 9: the model's value stands
    EXPECT_EQ(out.T1(1, 1560), 0) << "last year's model carried, not last year's client";
}

TEST_F(StoppedRunTest, WhatAnInterruptedSaveLeftIsPutInOrderByTheNextRun) {
    // An old-kind save killed after renaming the previous file, and a new file begun beside it.
    fs::rename(ThisYearsFile(), root / "97" / "12345678.9JK");
    std::ofstream(root / "97" / "12345678.9JN") << "half a file";
    // Last year's file missing: the backup is this year's file again, which the model client
    // then does not replace.
    fs::remove(LastYearsFile());
    ExpectStopped(5, ThisYearsFile().string());
    EXPECT_FALSE(fs::exists(root / "97" / "12345678.9JK"));
    EXPECT_FALSE(fs::exists(root / "97" / "12345678.9JN"));
}

TEST_F(StoppedRunTest, TheHostsTemporaryDirectoryIsMadeWhenMissingAndFoundWhateverItsCase) {
    fs::remove_all(root / "host" / "tmp");
    EXPECT_EQ(RunConversion(), 0) << Stderr();
    EXPECT_TRUE(fs::exists(root / "host" / "tmp" / "QV97CONV.LCK"));
    fs::rename(root / "host" / "tmp", root / "host" / "TMP");
    EXPECT_EQ(RunConversion(), 0) << Stderr();
    EXPECT_FALSE(fs::exists(root / "host" / "tmp")) << "no second directory beside it";
    fs::rename(root / "host" / "TMP", root / "host" / "tmp");
}

TEST_F(StoppedRunTest, ASecondRunWaitsForTheFirstThenGivesUp) {
    platform::FileLock held;
    ASSERT_NO_FATAL_FAILURE(HoldHostLock(held));
    std::ofstream(root / "host" / "tmp" / "OTHER.NOT") << "the other run's note";
    const auto start = std::chrono::steady_clock::now();
    const std::string err = ExpectStopped(3, (root / "host").string());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_NE(err.find("another conversion is using the host directory"), std::string::npos);
    EXPECT_TRUE(fs::exists(root / "host" / "tmp" / "OTHER.NOT")) << "the other run's notes stay";
    held.Release();
    EXPECT_EQ(RunConversion(), 0) << Stderr();
}

TEST_F(StoppedRunTest, TwoClientsConvertedAtOnceInOneHostDirectoryKeepTheirOwnNotes) {
    ClientBuilder& last = LastYear('A', ' ');
    const fs::path notes = root / "build-client";
    for (const char* client : {"111111111", "222222222"}) {
        fs::remove_all(notes);
        fs::create_directories(notes);
        last.Note(std::string(client, 3) + ".NOT", std::string("note of ") + client);
        last.Save(root / "96", client, true);
    }
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        FILE* a = popen(Command("111111111", (root / "96").string(), "a.txt", 30).c_str(), "r");
        FILE* b = popen(Command("222222222", (root / "96").string(), "b.txt", 30).c_str(), "r");
        ASSERT_TRUE(a != nullptr && b != nullptr);
        EXPECT_EQ(WEXITSTATUS(pclose(a)), 0) << Stderr("a.txt");
        EXPECT_EQ(WEXITSTATUS(pclose(b)), 0) << Stderr("b.txt");
        for (const char* client : {"111111111", "222222222"}) {
            Converted out;
            ASSERT_NO_FATAL_FAILURE(ReadBack(
                out, hostParam, root / "97" / (std::string(client, 8) + "." + client[8] + "J7")));
            std::vector<std::string> names;
            for (const auto& [name, text] : out.notes) {
                if (name[0] == '1' || name[0] == '2') {
                    names.push_back(name);
                }
            }
            EXPECT_EQ(names, std::vector<std::string>{std::string(client, 3) + ".NOT"}) << client;
        }
    }
}

TEST_F(FaultedRunTest, ANoteThatCannotBeWrittenIsToldAsAWriteOfTheNote) {
    ConversionContext ctx(settings, std::make_unique<platform::ScriptedUserInterface>());
    platform::FaultPlan full;
    full.writeBudget = 0; // the temporary directory's disk is full
    ctx.sys.files.ArmFaults(full);
    // As a worker of a batch runs it: the outcome alone tells what became of the client.
    const ConversionOutcome outcome =
        conversion::RunConversion(ctx, parameters, RunOptions::BatchWorker({}));
    EXPECT_FALSE(outcome.converted);
    EXPECT_EQ(outcome.reason.rfind("cannot write the note ", 0), 0U) << outcome.reason;
    EXPECT_NE(outcome.reason.find((root / "host" / "tmp").string()), std::string::npos);
    EXPECT_NE(outcome.reason.find(".NOT: Disk full !; nothing was saved"), std::string::npos)
        << outcome.reason;
    EXPECT_EQ(ReadFileBytes(ThisYearsFile()), thisYear);
}

TEST_F(FaultedRunTest, ADirectoryInPlaceOfLastYearsFileIsToldAsOneInTheBatchsReason) {
    // Put there after the batch listed the office's files.
    fs::remove(LastYearsFile());
    fs::create_directory(LastYearsFile());
    ConversionContext ctx(settings, std::make_unique<platform::ScriptedUserInterface>());
    const ConversionOutcome outcome =
        conversion::RunConversion(ctx, parameters, RunOptions::BatchWorker({}));
    EXPECT_EQ(outcome.exit, ExitStatus::LoadFailed);
    EXPECT_EQ(outcome.reason, "cannot read " + LastYearsFile().string() +
                                  ": it is a directory, not a client file; nothing was saved");
    EXPECT_EQ(ReadFileBytes(ThisYearsFile()), thisYear);
}

// Last year's file found only by reading its directory (its name in other letters), which breaks
// off part-way: the client is never taken as having no file and made from the model.
TEST_F(FaultedRunTest, AListingThatBreaksOffIsNeverTakenForAMissingFile) {
    fs::remove(ThisYearsFile());
    fs::rename(LastYearsFile(), root / "96" / "12345678.9j6");
    ConversionContext ctx(settings, std::make_unique<platform::ScriptedUserInterface>());
    platform::FaultPlan plan;
    plan.namesBeforeListingBreaks = 0;
    plan.failureStatus = platform::status::kDiskRead;
    ctx.sys.files.ArmFaults(plan);
    const ConversionOutcome outcome =
        conversion::RunConversion(ctx, parameters, RunOptions::BatchWorker({}));
    EXPECT_FALSE(outcome.converted);
    EXPECT_EQ(outcome.reason, "cannot read " + (root / "96" / "12345678.9j6").string() +
                                  ": Disk read error !; nothing was saved");
    EXPECT_FALSE(fs::exists(ThisYearsFile()));
    EXPECT_EQ(Run({}), ExitStatus::Converted) << "the whole listing finds the file";
    Converted out;
    ASSERT_NO_FATAL_FAILURE(ReadBack(out, hostParam));
    EXPECT_EQ(out.T1(1, 1560), 10) << "last year's client carried, not the model";
}

// A client without a file of last year whose file of this year (under its name in other
// letters) cannot be looked for, whichever file call fails once: nothing made from the model
// ever replaces that file.
TEST_F(FaultedRunTest, AFileOfThisYearThatCannotBeLookedForIsNeverReplacedByTheModel) {
    fs::remove(LastYearsFile());
    fs::rename(ThisYearsFile(), root / "97" / "12345678.9j7");
    // The calls of a run once a first one has left the host's temporary directory as every
    // later run finds it.
    std::uint64_t calls = 0;
    ASSERT_EQ(Run({}), ExitStatus::ModelWouldReplace);
    ASSERT_EQ(Run({}, &calls), ExitStatus::ModelWouldReplace);
    for (std::uint64_t n = 0; n <= calls; ++n) {
        SCOPED_TRACE(n);
        platform::FaultPlan plan;
        plan.callsBeforeFailure = n;
        plan.failOnce = true; // a passing fault: every later look sees the file
        EXPECT_NE(Run(plan), ExitStatus::Converted);
        EXPECT_EQ(ReadFileBytes(root / "97" / "12345678.9j7"), thisYear);
        EXPECT_FALSE(fs::exists(ThisYearsFile()));
    }
}

} // namespace
} // namespace qv97::conversion
