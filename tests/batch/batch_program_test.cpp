/** @file batch_program_test.cpp qv97batch as a preparer runs it on an office of varied clients:
 * the same files as qv97conv, skip, force and resume, damaged files among good ones, an
 * interruption, the log's fields and the command line. */
#include "clientstore/names.h"
#include "office_fixture.h"

#include <array>
#include <pty.h>
#include <set>
#include <sys/file.h>

namespace qv97::test {
namespace {

// Runs qv97batch on an office of generated clients and checks its exit status, its summary, its
// JSON log and the files it writes. Every test starts from a new office; within a test the runs
// share the directories of the host, of last year and of this year, so a second run meets what the
// first one left. Results are compared decoded where a client was converted twice, and byte for
// byte where a file must not have been touched. Further tests signal a running batch, run one on a
// pseudo-terminal and hold the host's lock against it.
constexpr std::size_t kClients = 24;

class BatchTest : public OfficeTest {
protected:
    // The totals expected below are 25, one more than kClients, and some tests pick clients by
    // index, up to 17. A change of kClients has to be carried into those numbers.
    void SetUp() override { MakeOffice(kClients); }
};

TEST_F(BatchTest, ConvertsEveryClientExactlyAsQv97convDoes) {
    const ProgramRun run = Batch({"--jobs", "4"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("converted 25, skipped 0, failed 0 of 25 clients"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("1 model client left out"), std::string::npos);
    // The host's temporary directory is as it was, but for the lock file every run leaves
    // there: the workers had their own.
    EXPECT_EQ(Names(host / "tmp"), (std::vector<std::string>{"OLDNOTE.NOT", "QV97CONV.LCK"}));
    EXPECT_EQ(fs::file_size(host / "tmp" / "QV97CONV.LCK"), 0u);

    // qv97conv writes to a directory of its own, so both programs convert the same files of last
    // year and neither meets the other's results.
    const fs::path byConv = root / "97-conv";
    fs::create_directories(byConv);
    for (const std::string& number : Numbers()) {
        ASSERT_EQ(Conv(byConv, number).status, 0) << number;
    }
    // Equal name lists come first: they show that neither program wrote a file the other did not.
    EXPECT_EQ(Names(current), Names(byConv));
    for (const std::string& number : Numbers()) {
        SCOPED_TRACE(number);
        // Compared decoded because each conversion draws a fresh scrambling code, so the raw bytes
        // of two good conversions can differ.
        const clientjson::Json batch = Decoded(current / ThisYearName(number));
        const clientjson::Json single = Decoded(byConv / ThisYearName(number));
        EXPECT_EQ(batch, single);
        // Equality alone would also hold if both programs left this mark unset.
        EXPECT_TRUE(batch["first"]["Converti"].get<bool>());
    }
}

TEST_F(BatchTest, SkipsWhatIsDoneForcesOnRequestAndResumes) {
    ASSERT_EQ(Batch({"--jobs", "3"}).status, 0);
    // The exact bytes after the first run. The second run must leave them as they are, while the
    // forced run at the end is held only to the same decoded content.
    std::map<std::string, std::vector<std::uint8_t>> first;
    for (const std::string& name : Names(current)) {
        first[name] = Bytes(current / name);
    }

    // A second run finds everything done and touches nothing.
    ProgramRun again = Batch({"--log", (root / "again.jsonl").string()});
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_NE(again.out.find("converted 0, skipped 25, failed 0"), std::string::npos) << again.out;
    for (const auto& [name, bytes] : first) {
        EXPECT_EQ(Bytes(current / name), bytes) << name;
    }
    for (const auto& [key, line] : Log(root / "again.jsonl")) {
        EXPECT_EQ(line["result"], "skipped") << key;
        EXPECT_EQ(line["reason"], "this year's file already exists");
    }

    // Three files gone (a batch stopped before them): a rerun converts those three alone.
    const std::vector<std::string> numbers = Numbers();
    // Three different clients spread over the list; the rerun must then report 3 converted and 25
    // - 3 = 22 skipped.
    for (const std::size_t i : {2u, 9u, 17u}) {
        fs::remove(current / ThisYearName(numbers[i]));
    }
    ProgramRun resumed = Batch({"--log", (root / "resumed.jsonl").string()});
    ASSERT_EQ(resumed.status, 0);
    EXPECT_NE(resumed.out.find("converted 3, skipped 22, failed 0"), std::string::npos)
        << resumed.out;
    EXPECT_EQ(Names(current).size(), 25u);

    // --force converts them all again, each with a fresh scrambling code.
    ProgramRun forced = Batch({"--force", "--quiet"});
    ASSERT_EQ(forced.status, 0);
    EXPECT_EQ(forced.out, "");
    // Decoded again, since the forced run rewrote every file with another scrambling code.
    for (const auto& [name, bytes] : first) {
        EXPECT_EQ(Decoded(current / name), Decoded(bytes)) << name;
    }
}

TEST_F(BatchTest, DamagedFilesFailAloneAndLoseNothing) {
    // Six files of last year that cannot be converted, among the good ones.
    WriteFileBytes(last / "99999999.9J6", {});
    // 1000 bytes are more than one record of 506, so this file gets past the length check that
    // stops the empty one. The formula gives the same bytes in every run: 11, 48, 85 and so on.
    std::vector<std::uint8_t> noise(1000);
    for (std::size_t i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<std::uint8_t>((i * 37 + 11) % 251);
    }
    WriteFileBytes(last / "88888888.8J6", noise);
    clientjson::Json client = office::VariedClient(sample, 1);
    // The number must agree with the file name, eight digits before the dot and the ninth after
    // it: 777777777 is 77777777.7J6. Otherwise the file would be refused as a stray copy before
    // its damage mattered.
    client["first"]["NoClient"] = "777777777";
    std::vector<std::uint8_t> cut = clientjson::PackClientFile(client);
    // 506 * 3 + 100 = 1618 bytes: three whole records and part of a fourth. The first record
    // survives, so the log can still name the client.
    cut.resize(506 * 3 + 100);
    WriteFileBytes(last / "77777777.7J6", cut);
    client["first"]["NoClient"] = "666666666";
    // This file is well formed and rightly named; only this field keeps it from being converted.
    client["first"]["SoftWare"] = "X";
    WriteFileBytes(last / "66666666.6J6", clientjson::PackClientFile(client));
    client["first"]["NoClient"] = "123123123";
    // Puts the good value back, so that the only thing wrong with the next file is its name.
    client["first"]["SoftWare"] = sample["first"]["SoftWare"];
    WriteFileBytes(last / "55555555.5J6", clientjson::PackClientFile(client));
    // A second name for client 123456789 that differs only in the case of one letter, which needs
    // a file system that tells the two apart. The first file still converts; this copy is the one
    // that fails.
    fs::copy_file(last / "12345678.9J6", last / "12345678.9j6");
    // Read after the damaged files are in place, so they too are checked for being left alone.
    std::map<std::string, std::vector<std::uint8_t>> lastYear;
    for (const std::string& name : Names(last)) {
        lastYear[name] = Bytes(last / name);
    }

    const ProgramRun run = Batch({"--jobs", "4", "--log", (root / "log.jsonl").string()});
    EXPECT_EQ(run.status, 1);
    // The 25 good clients still convert beside the 6 bad files, 31 in all, and the failures turn
    // the exit status to 1.
    EXPECT_NE(run.out.find("converted 25, skipped 0, failed 6 of 31 clients"), std::string::npos)
        << run.out;
    const auto log = Log(root / "log.jsonl");
    ASSERT_EQ(log.size(), 31u);
    // Log lines are keyed by client number, a bar and the full path. The number is empty for a
    // file refused before it is accepted as that client's. A missing line gives a text instead of
    // an exception, so the failed check shows it.
    const auto reason = [&](const std::string& number, const std::string& file) {
        const auto it = log.find(number + "|" + (last / file).string());
        return it == log.end() ? std::string("(no line)") : it->second["reason"].get<std::string>();
    };
    EXPECT_EQ(reason("", "99999999.9J6"), "not a client file: shorter than one record");
    EXPECT_EQ(reason("", "88888888.8J6"),
              "not a client file: it does not begin with a first record");
    EXPECT_NE(reason("777777777", "77777777.7J6").find("nothing was saved"), std::string::npos);
    EXPECT_NE(reason("666666666", "66666666.6J6").find("nothing was saved"), std::string::npos);
    EXPECT_EQ(reason("", "55555555.5J6"),
              "the file holds client 123123123, whose file of last year is named 12312312.3J6: "
              "a stray copy, not the file of the client its name stands for");
    EXPECT_NE(reason("", "12345678.9j6").find("a second file of client 123456789"),
              std::string::npos);
    // Nothing of last year changed; no file of this year for a client that failed.
    for (const auto& [name, bytes] : lastYear) {
        EXPECT_EQ(Bytes(last / name), bytes) << name;
    }
    EXPECT_EQ(Names(current).size(), 25u);
    EXPECT_FALSE(fs::exists(current / "77777777.7J7"));

    // Forced over a file of this year, a client whose file of last year is damaged keeps it.
    const std::vector<std::uint8_t> kept = Bytes(current / ThisYearName(Numbers()[3]));
    fs::copy_file(current / ThisYearName(Numbers()[3]), current / "77777777.7J7");
    EXPECT_EQ(Batch({"--force", "--quiet"}).status, 1);
    EXPECT_EQ(Bytes(current / "77777777.7J7"), kept);
}

// The parameter is the number of the signal sent to the running batch.
class InterruptionTest : public BatchTest, public ::testing::WithParamInterface<int> {};

TEST_P(InterruptionTest, LeavesOnlyWholeFilesAndARerunFinishes) {
    // TMPDIR points here during the interrupted run only, so temporary files the batch leaves
    // there can be found afterwards. It is unset again before the rerun.
    const fs::path work = root / "work";
    fs::create_directories(work);
    ::setenv("TMPDIR", work.c_str(), 1);
    int lines = 0;
    const ProgramRun stopped = Batch({"--jobs", "1", "--log", (root / "log.jsonl").string(),
                                      "--report", (root / "report.html").string()},
                                     [&](const std::string& /*line*/, pid_t pid) {
                                         // Exactly the second line of output sends the signal.
                                         // Equality matters: the lines printed while the batch is
                                         // stopping must not send another. With one job, most
                                         // clients are still waiting at that moment.
                                         if (++lines == 2) {
                                             ::kill(pid, GetParam());
                                         }
                                     });
    ::unsetenv("TMPDIR");
    EXPECT_EQ(stopped.status, 1) << stopped.out << stopped.err;
    EXPECT_NE(stopped.out.find("stopping: finishing the clients in progress"), std::string::npos)
        << stopped.out;
    EXPECT_NE(stopped.out.find("not started"), std::string::npos) << stopped.out;
    // Every file written is whole and has its line in the log; nothing else is left behind.
    const std::vector<std::string> written = Names(current);
    // Shows that the batch really was cut short; with all 25 files written the rerun would have
    // nothing to finish.
    EXPECT_LT(written.size(), 25u);
    for (const std::string& name : written) {
        // Names of this year end in J7, so a leftover under another kind of name is likely to show
        // here.
        EXPECT_EQ(name.back(), '7') << name;
        EXPECT_NO_THROW(Decoded(current / name)) << name;
    }
    // One log line for each file written: clients that were not started get none.
    EXPECT_EQ(Log(root / "log.jsonl").size(), written.size());
    EXPECT_GT(fs::file_size(root / "report.html"), 0u);
    EXPECT_TRUE(fs::is_empty(work));

    const ProgramRun rerun = Batch({});
    EXPECT_EQ(rerun.status, 0) << rerun.out;
    // The two counts must add up to 25: after 3 files written, the rerun converts 22 and skips 3.
    EXPECT_NE(rerun.out.find("converted " + std::to_string(25 - written.size()) + ", skipped " +
                             std::to_string(written.size()) + ", failed 0"),
              std::string::npos)
        << rerun.out;
    EXPECT_EQ(Names(current).size(), 25u);
}

// Ctrl-C, SIGTERM, the terminal closed (SIGHUP) and the output's reader gone (SIGPIPE).
INSTANTIATE_TEST_SUITE_P(EverySignalThatEndsABatch, InterruptionTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE));

TEST_F(BatchTest, OnATerminalOneProgressLineIsRewrittenInPlace) {
    int terminal = -1;
    // The child gets a pseudo-terminal as its standard input, output and error, so the program
    // sees a terminal, which a pipe would not give it.
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    // In the child only exec or _exit may follow: returning from here would run the rest of the
    // tests a second time. Status 127 marks a program that could not be started.
    if (pid == 0) {
        ::setenv("QV97_WINDIR", (root / "windows").c_str(), 1);
        ::execl(QV97BATCH_PATH, QV97BATCH_PATH, host.c_str(), last.c_str(), current.c_str(),
                "--jobs", "2", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string screen;
    std::array<char, 4096> buffer{};
    // Ends at 0 or at an error, because on Linux reading the terminal after the child has closed
    // its side fails with EIO. That is the normal end here, not a fault.
    for (ssize_t n; (n = ::read(terminal, buffer.data(), buffer.size())) > 0;) {
        screen.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(terminal);
    // The wait comes after all the output is read; a child whose terminal buffer is full would
    // block and never exit.
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << screen;
    // Rewritten in place: each update returns to the start of the line and clears it.
    EXPECT_NE(screen.find("\r\x1b[K25 / 25 clients, "), std::string::npos) << screen;
    EXPECT_NE(screen.find(" clients/s, "), std::string::npos);
    EXPECT_NE(screen.find(" s left"), std::string::npos);
    EXPECT_EQ(screen.find("converted 123456789"), std::string::npos); // no line per client
    EXPECT_NE(screen.find("converted 25, skipped 0, failed 0 of 25 clients"), std::string::npos);
}

TEST_F(BatchTest, TheLogSaysWhatTheConversionDidToEachClient) {
    ASSERT_EQ(Batch({"--log", (root / "log.jsonl").string()}).status, 0);
    const auto log = Log(root / "log.jsonl");
    // ASSERT, because the lookups below use at(), which throws when a client has no line.
    ASSERT_EQ(log.size(), 25u);
    const auto line = [&](std::size_t i) {
        const std::string number = office::ClientNumber(i);
        return log.at(number + "|" + (last / LastYearName(number)).string());
    };
    // The order counts as well as the names, since the keys are compared as a vector. A field
    // added to the log, renamed or moved has to be changed here too.
    const std::vector<std::string> fields = {"number",
                                             "file",
                                             "target",
                                             "result",
                                             "reason",
                                             "status",
                                             "reasons",
                                             "model_used",
                                             "damage",
                                             "persons_converted",
                                             "deceased",
                                             "widowed",
                                             "forms",
                                             "notes",
                                             "selections_rebuilt",
                                             "selections_last_year",
                                             "selections_from_pages",
                                             "quebec_values_to_federal",
                                             "messages",
                                             "duration_ms"};
    for (const auto& [key, j] : log) {
        std::vector<std::string> keys;
        for (const auto& [k, v] : j.items()) {
            keys.push_back(k);
        }
        EXPECT_EQ(keys, fields) << key;
        EXPECT_EQ(j["result"], "converted");
        EXPECT_FALSE(j["model_used"].get<bool>());
        EXPECT_GT(j["duration_ms"].get<double>(), 0);
    }
    // Client 0: two persons, a note attached to form 71 dropped, the spouse's page of form 7
    // not carried, the business statement's pages converted.
    const clientjson::Json c0 = line(0);
    EXPECT_EQ(c0["persons_converted"], 2);
    EXPECT_EQ(c0["target"], (current / ThisYearName(office::ClientNumber(0))).string());
    // The whole list is compared, so one more dropped note would fail as well.
    EXPECT_EQ(
        c0["notes"]["dropped"],
        clientjson::Json::parse(R"([{"name":"071BUSIN.NOT","reason":"attached to a form"}])"));
    EXPECT_EQ(c0["notes"]["kept"], clientjson::Json::parse(R"(["CLIENT1.NOT","MEMO.NOT"])"));
    // Searched as text in the compact dump: other entries may stand beside this one, but its keys
    // must come in exactly this order.
    EXPECT_NE(
        c0["forms"]["dropped"].dump().find(
            R"({"return":"common","person":"spouse","form":7,"pages":1,"reason":"not carried"})"),
        std::string::npos)
        << c0["forms"].dump();
    EXPECT_NE(c0["forms"]["carried"].dump().find(
                  R"({"return":"federal","person":"taxpayer","form":15,"values":2})"),
              std::string::npos)
        << c0["forms"].dump();
    EXPECT_EQ(c0["selections_last_year"], 1);
    // Client 3: the spouse died last year.
    const clientjson::Json c3 = line(3);
    // One person, where client 0 has two: the spouse who died is not carried into this year.
    EXPECT_EQ(c3["persons_converted"], 1);
    EXPECT_TRUE(c3["widowed"].get<bool>());
    EXPECT_EQ(c3["deceased"][0]["person"], "spouse");
    EXPECT_FALSE(c3["deceased"][0]["spouse_took_taxpayers_place"].get<bool>());
    // Client 6: the taxpayer died; the spouse took the taxpayer's place.
    const clientjson::Json c6 = line(6);
    // Also one person, but here the one who remains is the former spouse, now in the taxpayer's
    // place.
    EXPECT_EQ(c6["persons_converted"], 1);
    EXPECT_EQ(c6["deceased"][0]["person"], "taxpayer");
    EXPECT_TRUE(c6["deceased"][0]["spouse_took_taxpayers_place"].get<bool>());
}

TEST_F(BatchTest, AHostDirectoryInUseIsLeftAlone) {
    // Another conversion holds the host's lock for the whole batch's wait.
    const int lock = ::open((host / "tmp" / "QV97CONV.LCK").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(lock, 0);
    // The lock lasts until the descriptor is closed, so the close must stay after the batch run. A
    // wait of 0 seconds makes the batch give up at once.
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    ::setenv("QV97_LOCK_WAIT", "0", 1);
    const ProgramRun run = Batch({});
    ::unsetenv("QV97_LOCK_WAIT");
    ::close(lock);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("qv97batch: another conversion is using the host directory"),
              std::string::npos)
        << run.err;
    // The refusal comes before any client is converted.
    EXPECT_TRUE(fs::is_empty(current));
}

TEST_F(BatchTest, TheCommandLineIsCheckedAndExplained) {
    // RunIn is given the complete command line here, because these starts leave out or replace
    // directories that Batch fills in itself.
    const ProgramRun help = RunIn(root, {QV97BATCH_PATH, "--help"}, root / "windows");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("HOSTDIR"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--jobs"), std::string::npos);
    EXPECT_NE(help.out.find("Exit status"), std::string::npos);
    // No directories, one directory too few, a job count of zero and an unknown option. Each must
    // end with status 2 and some message.
    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
             {QV97BATCH_PATH},
             {QV97BATCH_PATH, host.string(), last.string()},
             {QV97BATCH_PATH, host.string(), last.string(), current.string(), "--jobs", "0"},
             {QV97BATCH_PATH, host.string(), last.string(), current.string(), "--colour"}}) {
        const ProgramRun run = RunIn(root, wrong, root / "windows");
        // The number of words tells the cases apart in a failure message: 1, 3, 6 and 5.
        EXPECT_EQ(run.status, 2) << wrong.size() << run.err;
        EXPECT_FALSE(run.err.empty());
    }
    // A directory that is not there is no mistake of the command line, and one line says so.
    const ProgramRun missing =
        RunIn(root, {QV97BATCH_PATH, host.string(), (root / "95").string(), current.string()},
              root / "windows");
    EXPECT_EQ(missing.status, 1);
    // The whole error output is compared, so a usage text after the message would fail.
    EXPECT_EQ(missing.err, "qv97batch: " + (root / "95").string() + " is not a directory\n");
    // Covers every start above, the wrong command lines included: none of them wrote a file.
    EXPECT_TRUE(fs::is_empty(current));
}

} // namespace
} // namespace qv97::test
