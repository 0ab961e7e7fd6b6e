/** @file files_test.cpp Tests of the file services: status codes, the pending status, the fault
 * plan, names found without regard to case, DOS wildcard search and record files. */
#include "platform/files.h"
#include "platform/posix/errno_status.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace qv97::platform {
namespace {

namespace fs = std::filesystem;

/// A fresh directory per test, with helpers that name, write and read the files in it.
class ScratchDir : public test::TempDir {
public:
    ScratchDir() : TempDir("qv97-files") {}

    /// The path of `name` inside the directory, with "/" separators.
    [[nodiscard]] std::string operator/(std::string_view name) const {
        return path().string() + "/" + std::string(name);
    }
    /// The same path written the DOS way, with "\" separators.
    [[nodiscard]] std::string Dos(std::string_view name) const {
        // The whole path is rewritten, the part above the scratch directory included, so the file
        // layer has to turn each separator back before the system can use the path.
        std::string dos = *this / name;
        for (char& c : dos) {
            if (c == '/') {
                c = '\\';
            }
        }
        return dos;
    }
    // Binary mode writes line ends as they are given, and an existing file is replaced. The stream
    // is a temporary, so the content is on its way to the file and the file closed when the
    // statement ends.
    void Write(std::string_view name, std::string_view content) const {
        std::ofstream(*this / name, std::ios::binary) << content;
    }
    // Missing parents are made too, so "Host/tmp" needs one call.
    void MakeDir(std::string_view name) const { fs::create_directories(*this / name); }
    [[nodiscard]] std::string Read(std::string_view name) const {
        return test::ReadFileText(*this / name);
    }
};

// Each test gets a directory and file services of its own, so no pending status or armed fault
// passes from one test to the next. Members are destroyed in reverse order: the services go before
// the directory they worked in.
class FilesTest : public ::testing::Test {
protected:
    ScratchDir dir;
    FileServices files;
};

std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        names.push_back(entry.name);
    }
    return names;
}

// --- Status codes ------------------------------------------------------------------------------

TEST(StatusFromErrnoTest, MapsTheSystemErrorsOntoTheFileStatusCodes) {
    struct Case {
        int err;
        std::uint16_t expected;
    };
    // Several system errors share one status, for instance the five that mean access denied or a
    // full disk in different ways, so the number of the system error cannot be recovered from the
    // status.
    const Case cases[] = {
        {0, 0},       {ENOENT, 2},   {ENOTDIR, 3},  {ENAMETOOLONG, 3}, {EMFILE, 4}, {ENFILE, 4},
        {EACCES, 5},  {EPERM, 5},    {EEXIST, 5},   {EISDIR, 5},       {EBADF, 6},  {EXDEV, 17},
        {EROFS, 150}, {ENOSPC, 101}, {EDQUOT, 101}, {EFBIG, 101},      {EIO, 162},  {ENXIO, 152},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StatusFromErrno(c.err), c.expected) << "errno " << c.err;
    }
    // The same EIO gives 162 from the general mapping but a read or write status of its own when
    // the direction is known. Errors that do not depend on the direction, such as ENOSPC and
    // ENOENT, keep their general status.
    EXPECT_EQ(ReadStatusFromErrno(EIO), status::kDiskRead);
    EXPECT_EQ(WriteStatusFromErrno(EIO), status::kDeviceWriteFault);
    EXPECT_EQ(WriteStatusFromErrno(ENOSPC), status::kDiskFull);
    EXPECT_EQ(ReadStatusFromErrno(ENOENT), status::kFileNotFound);
}

TEST_F(FilesTest, FailedOperationsLeaveTheStatusOfTheirCause) {
    dir.MakeDir("SUB");
    dir.Write("EXISTS.TXT", "x");
    dir.Write("OTHER.TXT", "y");
    struct Case {
        const char* what;
        std::function<void(FileServices&)> run;
        std::uint16_t expected;
    };
    const std::vector<Case> cases = {
        {"reset of a missing file",
         [&](FileServices& f) {
             BinaryFile file(f, 506);
             file.Assign(dir.Dos("MISSING._J6"));
             file.Reset();
         },
         status::kFileNotFound},
        {"reset in a missing directory",
         [&](FileServices& f) {
             BinaryFile file(f, 506);
             file.Assign(dir.Dos("NODIR\\CLIENT._J6"));
             file.Reset();
         },
         status::kPathNotFound},
        {"rewrite in a missing directory",
         [&](FileServices& f) {
             BinaryFile file(f, 506);
             file.Assign(dir.Dos("NODIR\\CLIENT._J7"));
             file.Rewrite();
         },
         status::kPathNotFound},
        {"reset of a directory",
         [&](FileServices& f) {
             // On Linux a directory can be opened for reading without an error, so the refusal has
             // to come from the file layer looking at what it opened.
             BinaryFile file(f, 1);
             file.Assign(dir.Dos("SUB"));
             file.Reset();
         },
         status::kAccessDenied},
        {"reset for writing of a directory",
         [&](FileServices& f) {
             BinaryFile file(f, 1);
             file.Assign(dir.Dos("SUB"));
             // Opening for writing as well is refused by the system itself with EISDIR, which maps
             // to the same status as the read-only case above.
             file.Reset(false);
         },
         status::kAccessDenied},
        {"rewrite of a directory",
         [&](FileServices& f) {
             BinaryFile file(f, 1);
             file.Assign(dir.Dos("SUB"));
             file.Rewrite();
         },
         status::kAccessDenied},
        {"reset without a name",
         [&](FileServices& f) {
             BinaryFile file(f, 1);
             // No Assign comes before this, and that is the error wanted.
             file.Reset();
         },
         status::kFileNotAssigned},
        {"read of a file not open",
         [&](FileServices& f) {
             BinaryFile file(f, 1);
             char c = 0;
             file.Read(&c);
         },
         status::kFileNotOpen},
        {"write to a file opened for reading",
         [&](FileServices& f) {
             BinaryFile file(f, 1);
             file.Assign(dir.Dos("EXISTS.TXT"));
             // true opens for reading only, so the write that follows is refused without touching
             // the file.
             file.Reset(true);
             file.Write("z");
         },
         status::kFileNotOpenForOutput},
        {"erase of a missing file", [&](FileServices& f) { f.Erase(dir.Dos("MISSING.TMP")); },
         status::kFileNotFound},
        {"erase in a missing directory", [&](FileServices& f) { f.Erase(dir.Dos("NODIR\\A.TMP")); },
         status::kPathNotFound},
        {"erase of a directory", [&](FileServices& f) { f.Erase(dir.Dos("SUB")); },
         status::kAccessDenied},
        {"directory that exists", [&](FileServices& f) { f.MakeDirectory(dir.Dos("sub")); },
         status::kAccessDenied},
        {"directory in a missing directory",
         [&](FileServices& f) { f.MakeDirectory(dir.Dos("NODIR\\NEW")); }, status::kPathNotFound},
        {"rename of a missing file",
         [&](FileServices& f) { f.Rename(dir.Dos("MISSING"), dir.Dos("NEW")); },
         status::kFileNotFound},
        {"rename onto an existing file",
         [&](FileServices& f) { f.Rename(dir.Dos("EXISTS.TXT"), dir.Dos("other.txt")); },
         status::kAccessDenied},
        {"rename into a missing directory",
         [&](FileServices& f) { f.Rename(dir.Dos("EXISTS.TXT"), dir.Dos("NODIR\\X.TXT")); },
         status::kPathNotFound},
        {"first line of a missing file",
         [&](FileServices& f) { EXPECT_FALSE(f.ReadFirstLine(dir.Dos("FJ7TPMOD.CFG"), 255)); },
         status::kFileNotFound},
    };
    for (const auto& c : cases) {
        // New services for each case: a status left pending by one would block the operation of
        // the next, and every later case would report the first error.
        FileServices f;
        c.run(f);
        EXPECT_EQ(f.IoResult(), c.expected) << c.what;
    }
    // Nothing was replaced or removed by the failures.
    EXPECT_EQ(dir.Read("EXISTS.TXT"), "x");
    // The POSIX rename would replace OTHER.TXT without a word, so the refusal has to be made
    // before it is called.
    EXPECT_EQ(dir.Read("OTHER.TXT"), "y");
    EXPECT_TRUE(fs::is_directory(dir / "SUB"));
}

/// The status that `run` leaves, run as an unprivileged user: permissions do not stop root, so
/// root runs it in a child that has given its rights up.
template <typename Run>
std::uint16_t StatusWithoutPrivileges(Run run) {
    // An ordinary user is already held back by permissions, so no child process is needed.
    if (::geteuid() != 0) {
        FileServices files;
        run(files);
        return files.IoResult();
    }
    // The child gives up its rights for good, which the test process itself must not do. It hands
    // its status back as the exit code, and it ends with _exit so that the exit handlers and
    // buffered output it shares from the parent are not run or written twice.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group has to go first: once the user is no longer root, the process may not change
        // its group. A child that could not give up its rights ends with 255, which none of the
        // expected statuses equals.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(255);
        }
        FileServices files;
        run(files);
        ::_exit(files.IoResult());
    }
    int wstatus = 0;
    ::waitpid(child, &wstatus, 0);
    // An exit code carries 8 bits, enough for the statuses tested here. A child ended by a signal
    // has no exit code and gives 0xFFFF, which no expected status matches.
    return WIFEXITED(wstatus) ? static_cast<std::uint16_t>(WEXITSTATUS(wstatus)) : 0xFFFF;
}

TEST_F(FilesTest, PermissionDeniedGivesStatus5) {
    ::chmod(dir.path().c_str(), 0755);
    dir.Write("LOCKED.TXT", "x");
    dir.MakeDir("READONLY");
    // Written before the directory becomes read-only, since an ordinary user could not create it
    // afterwards.
    dir.Write("READONLY/KEPT.TXT", "k");
    ::chmod((dir / "LOCKED.TXT").c_str(), 0);
    ::chmod((dir / "READONLY").c_str(), 0555);
    EXPECT_EQ(StatusWithoutPrivileges([&](FileServices& f) {
                  BinaryFile file(f, 1);
                  file.Assign(dir / "LOCKED.TXT");
                  file.Reset();
              }),
              status::kAccessDenied);
    EXPECT_EQ(StatusWithoutPrivileges([&](FileServices& f) {
                  BinaryFile file(f, 1);
                  file.Assign(dir / "READONLY/NEW.TXT");
                  file.Rewrite();
              }),
              status::kAccessDenied);
    // Deleting a file needs the right to write to its directory and not to the file, so KEPT.TXT
    // is protected by READONLY alone.
    EXPECT_EQ(StatusWithoutPrivileges([&](FileServices& f) { f.Erase(dir / "READONLY/KEPT.TXT"); }),
              status::kAccessDenied);
    EXPECT_EQ(dir.Read("READONLY/KEPT.TXT"), "k");

    // A directory that may be searched but not read: a name not there as given may be there in
    // another case, so it is not missing but cannot be looked up (a client of last year is
    // never taken for one without a file).
    dir.MakeDir("SEARCHONLY");
    dir.Write("SEARCHONLY/CLIENT.TXT", "c");
    ::chmod((dir / "SEARCHONLY").c_str(), 0111);
    const auto open = [&](const char* name) {
        return StatusWithoutPrivileges([&](FileServices& f) {
            BinaryFile file(f, 1);
            file.Assign(dir / (std::string("SEARCHONLY/") + name));
            file.Reset();
        });
    };
    // The right to search the directory is enough to open the exact name; a layer that listed the
    // directory for every name would fail here.
    EXPECT_EQ(open("CLIENT.TXT"), status::kOk);
    EXPECT_EQ(open("client.txt"), status::kAccessDenied);
    ::chmod((dir / "SEARCHONLY").c_str(), 0755);
}

// --- The pending status ------------------------------------------------------------------------

TEST_F(FilesTest, TheFirstErrorStaysPendingAndBlocksLaterOperationsUntilTaken) {
    BinaryFile missing(files, 506);
    missing.Assign(dir / "MISSING._J6");
    missing.Reset();
    EXPECT_EQ(files.Pending(), status::kFileNotFound);

    // While 2 is pending nothing happens: no file is created, no other status replaces it.
    BinaryFile created(files, 506);
    created.Assign(dir / "NEW._J7");
    created.Rewrite();
    files.MakeDirectory(dir / "NEWDIR");
    // If this ran it would leave the status of a missing path. That the file-not-found status is
    // still there afterwards shows that it was not tried.
    files.Erase(dir / "NODIR/X");
    EXPECT_FALSE(created.IsOpen());
    EXPECT_FALSE(fs::exists(dir / "NEW._J7"));
    EXPECT_FALSE(fs::exists(dir / "NEWDIR"));
    EXPECT_TRUE(files.FindFiles(dir / "*.*").empty());
    EXPECT_EQ(files.IoResult(), status::kFileNotFound);
    EXPECT_EQ(files.IoResult(), status::kOk); // taking it cleared it

    // The name given while the status was pending has been kept, so the same object can be opened
    // now without another Assign.
    created.Rewrite();
    EXPECT_TRUE(created.IsOpen());
    EXPECT_EQ(files.IoResult(), status::kOk);
}

TEST_F(FilesTest, CloseWhilePendingReleasesTheFileAndKeepsTheStatus) {
    BinaryFile file(files, 1);
    file.Assign(dir / "A.TMP");
    file.Rewrite();
    files.SetPending(status::kDiskFull);
    // Closing is not blocked by a pending status, otherwise each failed write would leave its file
    // open. The earlier status stands, so the caller still learns of the full disk.
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(files.IoResult(), status::kDiskFull);
    file.Close(); // closing twice
    EXPECT_EQ(files.IoResult(), status::kFileNotOpen);
}

TEST_F(FilesTest, ExistsLooksWhilePendingAndClearsTheStatus) {
    dir.Write("A.NOT", "");
    files.SetPending(status::kFileNotFound);
    // Unlike the other operations, Exists looks although a status is pending and drops that
    // status. A caller that needs the earlier error has to take it first.
    EXPECT_TRUE(files.Exists(dir.Dos("A.NOT")));
    EXPECT_EQ(files.Pending(), status::kOk);
    EXPECT_FALSE(files.Exists(dir.Dos("B.NOT")));
    EXPECT_EQ(files.Pending(), status::kOk);
    // A missing directory is a plain no here, and not an error as it is when a file is opened.
    EXPECT_FALSE(files.Exists(dir.Dos("NODIR\\A.NOT")));
    EXPECT_EQ(files.Pending(), status::kOk);
}

// --- Short reads and the fault plan ------------------------------------------------------------

TEST_F(FilesTest, AShortRecordReadGivesStatus100) {
    // 516 bytes: one whole record and ten bytes of a second.
    dir.Write("SHORT._J6", std::string(506 + 10, 'r'));
    BinaryFile file(files, 506);
    file.Assign(dir / "SHORT._J6");
    file.Reset();
    std::array<char, 506> record{};
    EXPECT_TRUE(file.Read(record.data()));
    // The end of the file is judged by bytes, so a caller who loops until Eof still meets the
    // short record and its status.
    EXPECT_FALSE(file.Eof()); // ten bytes remain, not a whole record
    EXPECT_FALSE(file.Read(record.data()));
    EXPECT_EQ(files.IoResult(), status::kDiskRead);
    EXPECT_FALSE(file.Read(record.data())); // at the end of the file
    EXPECT_EQ(files.IoResult(), status::kDiskRead);
}

TEST_F(FilesTest, BlockReadStopsAtTheEndWithoutError) {
    // 991 bytes are two blocks of 495 and one byte, so the four reads below return 495, 495, 1 and
    // 0. The short count is how the caller learns of the end, as no status is set.
    dir.Write("NOTE.NOT", std::string(990 + 1, 'n'));
    BinaryFile file(files, 1);
    file.Assign(dir / "NOTE.NOT");
    file.Reset();
    std::array<char, 495> block{};
    EXPECT_EQ(file.BlockRead(block.data(), block.size()), 495U);
    EXPECT_EQ(file.BlockRead(block.data(), block.size()), 495U);
    EXPECT_EQ(file.BlockRead(block.data(), block.size()), 1U);
    EXPECT_EQ(file.BlockRead(block.data(), block.size()), 0U);
    EXPECT_EQ(files.IoResult(), status::kOk);

    // With records larger than one byte, a trailing part record is not counted nor consumed.
    BinaryFile records(files, 400);
    records.Assign(dir / "NOTE.NOT");
    records.Reset();
    std::vector<char> buffer(400 * 3);
    // 991 bytes hold two records of 400 and 191 bytes more. The count and the position are both in
    // whole records, so both are 2 although three were asked for.
    EXPECT_EQ(records.BlockRead(buffer.data(), 3), 2U);
    EXPECT_EQ(records.FilePos(), 2);
    EXPECT_EQ(files.IoResult(), status::kOk);
}

TEST_F(FilesTest, ABlockReadTakesTheBytesAFileGainedAfterItWasOpened) {
    // Read to its end in one read when the size at the open tells it; a file that grew since is
    // read on, past that size, at once or by the next read.
    dir.Write("INFO97.PRM", "first");
    BinaryFile file(files, 1);
    file.Assign(dir / "INFO97.PRM");
    file.Reset();
    // Added through another stream while the file is open here, so the size known from the open,
    // five bytes, is out of date.
    std::ofstream(dir / "INFO97.PRM", std::ios::binary | std::ios::app) << " and more";
    std::array<char, 64> block{};
    // All 14 bytes come in one call, the five there at the open and the nine added since.
    const std::size_t count = file.BlockRead(block.data(), block.size());
    EXPECT_EQ(std::string(block.data(), count), "first and more");
    std::ofstream(dir / "INFO97.PRM", std::ios::binary | std::ios::app) << "!";
    // The end reached before is not remembered: each read asks the file again.
    EXPECT_EQ(file.BlockRead(block.data(), block.size()), 1U);
    EXPECT_EQ(file.BlockRead(block.data(), block.size()), 0U);
    EXPECT_EQ(files.IoResult(), status::kOk);
}

TEST_F(FilesTest, AWriteBudgetWritesWhatFitsThenReportsAFullDisk) {
    FaultPlan plan;
    // The first record takes 506 bytes and leaves 494 for the second, which is cut there. The file
    // then ends at exactly 1000 bytes, part of a record included, as on a disk that fills up.
    plan.writeBudget = 1000;
    files.ArmFaults(plan);
    BinaryFile file(files, 506);
    file.Assign(dir / "CLIENT._J7");
    file.Rewrite();
    const std::array<char, 506> record{'1'};
    file.Write(record.data());
    EXPECT_EQ(files.Pending(), status::kOk);
    file.Write(record.data());
    EXPECT_EQ(files.Pending(), status::kDiskFull);
    file.Write(record.data()); // blocked: nothing more is written
    file.Close();
    EXPECT_EQ(files.IoResult(), status::kDiskFull);
    EXPECT_EQ(fs::file_size(dir / "CLIENT._J7"), 1000U);

    // Block writes are bound by the same budget and say how many records went out whole.
    FaultPlan more;
    // Room for two whole records and 100 bytes of a third. The count returned is 2, yet the 100
    // bytes stay in the file, so its size is no multiple of the record.
    more.writeBudget = 506 * 2 + 100;
    files.ArmFaults(more);
    // Opening for writing again empties the file, so the size checked below comes from the block
    // write alone.
    file.Rewrite();
    const std::vector<char> records(506 * 3, 'b');
    EXPECT_EQ(file.BlockWrite(records.data(), 3), 2U);
    file.Close();
    EXPECT_EQ(files.IoResult(), status::kDiskFull);
    EXPECT_EQ(fs::file_size(dir / "CLIENT._J7"), 506U * 2 + 100);
}

TEST_F(FilesTest, WritesBeforeFailureCountsWriteCallsThenFailsEveryWrite) {
    FaultPlan plan;
    plan.writesBeforeFailure = 2;
    files.ArmFaults(plan);
    BinaryFile file(files, 506);
    file.Assign(dir / "CLIENT._J7");
    file.Rewrite();
    const std::vector<char> records(506 * 4, 'w');
    file.Write(records.data());
    // The limit is on calls and not on records or bytes: this is the second call and still goes
    // through, and the file ends with 1 + 4 records.
    EXPECT_EQ(file.BlockWrite(records.data(), 4), 4U); // one call, four records
    EXPECT_EQ(files.Pending(), status::kOk);
    file.Write(records.data());
    // Taking the status lets the next write be tried. It fails because of the disk and not because
    // an earlier status blocks it.
    EXPECT_EQ(files.IoResult(), status::kDiskFull);
    EXPECT_EQ(file.BlockWrite(records.data(), 1), 0U); // the disk stays failed
    EXPECT_EQ(files.IoResult(), status::kDiskFull);
    file.Close();
    EXPECT_EQ(fs::file_size(dir / "CLIENT._J7"), 506U * 5);
}

TEST_F(FilesTest, RecordsWrittenTogetherMeetTheFaultPlanAsWrittenOneByOne) {
    // Under each fault, one call for five records leaves the same file, the same status and the
    // same count of file calls as five calls of Write.
    struct Case {
        const char* name;
        std::function<void(FaultPlan&)> fault;
    };
    const Case cases[] = {
        {"no fault", [](FaultPlan&) {}},
        {"a budget that cuts the third record", [](FaultPlan& f) { f.writeBudget = 506 * 2 + 7; }},
        {"two writes, then a failing disk", [](FaultPlan& f) { f.writesBeforeFailure = 2; }},
        {"a failing file call", [](FaultPlan& f) { f.callsBeforeFailure = 4; }},
    };
    std::vector<char> records(506 * 5);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The letters run on across the records: since 506 is 19 times 26 plus 12, each of the
        // five records starts with a different letter, and one written twice or out of order
        // changes the file.
        records[i] = static_cast<char>('a' + i % 26);
    }
    const auto written = [&](bool together, const Case& c) {
        FileServices own;
        BinaryFile file(own, 506);
        file.Assign(dir / "CLIENT._J7");
        file.Rewrite();
        FaultPlan plan;
        c.fault(plan);
        // Armed only after the file is open, so that the plan's limits meet the writes and not the
        // Rewrite.
        own.ArmFaults(plan);
        // The count also holds the calls that opened the file, so only the difference is compared.
        const std::uint64_t callsBefore = own.FileCallsMade();
        if (together) {
            file.WriteRecords(records.data(), 5);
        } else {
            for (std::size_t r = 0; r < 5; ++r) {
                file.Write(records.data() + 506 * r);
            }
        }
        // Taken before Close, so that the tuple holds what the writes left and nothing that
        // closing could add. The count of calls leaves Close out for the same reason.
        const std::uint16_t status = own.IoResult();
        const std::uint64_t calls = own.FileCallsMade() - callsBefore;
        file.Close();
        return std::tuple(status, calls, dir.Read("CLIENT._J7"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both runs use the same file name. This works in either order because each run empties
        // the file first and reads it back before it returns.
        EXPECT_EQ(written(true, c), written(false, c));
    }
}

// --- Record files ------------------------------------------------------------------------------

TEST_F(FilesTest, RecordsAreWrittenReadAndSoughtByNumber) {
    BinaryFile file(files, 506);
    file.Assign(dir.Dos("CLIENT1__._J7"));
    file.Rewrite();
    for (char kind : {'1', 'A', 'E'}) {
        std::array<char, 506> record{};
        record.fill(kind);
        file.Write(record.data());
    }
    file.Flush();
    // Size and position are counted in records of the size given to the constructor, not in bytes.
    EXPECT_EQ(file.FileSize(), 3);
    EXPECT_EQ(file.FilePos(), 3);
    EXPECT_TRUE(file.Eof());
    // Records are numbered from 0, so this is the second one, filled with 'A'. Reading it moves
    // the position on to 2.
    file.Seek(1);
    std::array<char, 506> record{};
    ASSERT_TRUE(file.Read(record.data()));
    EXPECT_EQ(record[0], 'A');
    EXPECT_EQ(record[505], 'A');
    EXPECT_EQ(file.FilePos(), 2);
    EXPECT_FALSE(file.Eof());
    file.Close();
    EXPECT_EQ(files.IoResult(), status::kOk);

    // Reopened, read-only, from the start.
    file.Reset();
    // The name survives Close, so Reset alone reopens the file, at record 0.
    ASSERT_TRUE(file.Read(record.data()));
    EXPECT_EQ(record[0], '1');
    file.Seek(-1);
    EXPECT_EQ(files.IoResult(), status::kInvalidAccessCode);
    file.Close();
}

TEST_F(FilesTest, ARecordReadWhereItLiesLeavesThePositionAlone) {
    dir.Write("MSG.IFX", std::string(10, 'a') + std::string(10, 'b') + "ccc");
    BinaryFile file(files, 10);
    file.Assign(dir / "MSG.IFX");
    file.Reset();
    std::array<char, 10> record{};
    // Record 1 is the bytes from 10 to 19. Neither this read nor the failing ones below move the
    // position, so the next Read still starts where the last Read ended.
    ASSERT_TRUE(file.ReadAt(1, record.data()));
    EXPECT_EQ(std::string(record.data(), record.size()), std::string(10, 'b'));
    EXPECT_EQ(file.FilePos(), 0);
    ASSERT_TRUE(file.Read(record.data()));
    EXPECT_EQ(record[0], 'a');
    EXPECT_FALSE(file.ReadAt(2, record.data())); // only a part of record 2 is there
    EXPECT_EQ(files.IoResult(), status::kDiskRead);
    EXPECT_FALSE(file.ReadAt(-1, record.data()));
    EXPECT_EQ(files.IoResult(), status::kInvalidAccessCode);
    // 1 comes from the one call of Read; the three calls of ReadAt left no trace in it.
    EXPECT_EQ(file.FilePos(), 1);
    file.Close();
    EXPECT_EQ(files.IoResult(), status::kOk);
}

TEST_F(FilesTest, AnUntypedFileIsAppendedAtItsEnd) {
    dir.Write("CLIENT1.NOT", "first ");
    BinaryFile file(files, 1);
    file.Assign(dir.Dos("client1.not"));
    // false opens the existing file for writing without emptying it, whereas Rewrite would lose
    // "first ".
    file.Reset(false);
    file.SeekEnd();
    // With a record size of 1 the positions are bytes: "first " has six, and the six of "second"
    // bring it to 12.
    EXPECT_EQ(file.FilePos(), 6);
    EXPECT_EQ(file.BlockWrite("second", 6), 6U);
    EXPECT_EQ(file.FilePos(), 12);
    EXPECT_TRUE(file.Eof());
    file.Close();
    EXPECT_EQ(files.IoResult(), status::kOk);
    EXPECT_EQ(dir.Read("CLIENT1.NOT"), "first second");
}

TEST_F(FilesTest, ReadFirstLineEndsAtTheLineEndOrTheLimit) {
    struct Case {
        std::string content;
        std::size_t limit;
        std::string expected;
    };
    // The line ends at a carriage return, a line feed, the byte 0x1A, the end of the file or the
    // limit, whichever comes first, and the ending itself is not returned: "0123456789" with a
    // limit of 4 gives "0123". An empty file gives an empty line and no error. The literal with
    // \x1A is split because the a and f of "after" would count as digits of the escape.
    const Case cases[] = {
        {"C:\\TAVREL\\MODELES\\\r\nsecond line", 255, "C:\\TAVREL\\MODELES\\"},
        {"unix line\nsecond", 255, "unix line"},
        {"no line end", 255, "no line end"},
        {"", 255, ""},
        {"before\x1A"
         "after",
         255, "before"},
        {"0123456789", 4, "0123"},
        {std::string(1000, 'p') + "\n", 100, std::string(100, 'p')},
    };
    for (const auto& c : cases) {
        // The same file is written anew for each case and asked for in lower case, so its text has
        // to be read again each time.
        dir.Write("INFO97.PRM", c.content);
        EXPECT_EQ(files.ReadFirstLine(dir.Dos("info97.prm"), c.limit), c.expected);
        EXPECT_EQ(files.IoResult(), status::kOk);
    }
}

TEST_F(FilesTest, APipeOrADeviceIsRefusedUnreadByEveryWayOfOpeningAFile) {
    // Each open below would wait for ever on the pipe, or read the device without end, if the
    // file layer used what is not a regular file: ending at all is the first check.
    ASSERT_EQ(::mkfifo((dir / "PIPE.PRM").c_str(), 0600), 0);
    // The link itself is harmless to look at; what counts is what it leads to, so the check has to
    // follow it.
    fs::create_symlink(dir / "PIPE.PRM", dir / "LINKPIPE.PRM");
    fs::create_symlink("/dev/zero", dir / "ZERO.PRM");
    dir.MakeDir("FOLDER.PRM");
    const std::vector<std::function<void(const std::string&)>> opens = {
        [this](const std::string& name) { std::ignore = files.ReadFirstLine(name, 100); },
        [this](const std::string& name) {
            BinaryFile file(files, 1);
            file.Assign(name);
            file.Reset(true);
        },
        [this](const std::string& name) {
            BinaryFile file(files, 1);
            file.Assign(name);
            file.Reset(false);
        },
        [this](const std::string& name) {
            BinaryFile file(files, 1);
            file.Assign(name);
            file.Rewrite();
        },
        [this](const std::string& name) {
            std::vector<std::uint8_t> bytes;
            EXPECT_EQ(files.ReadSmallFile(name, 1024, bytes), PlainFileRead::Failed);
        },
    };
    // A directory keeps its own status, access denied, while pipes and devices are told apart from
    // it. Two of the names are asked for in another case, so the refusal also holds after a
    // look-up.
    const std::vector<std::pair<std::string, std::uint16_t>> inputs = {
        {"pipe.prm", status::kNotAFile},
        {"LINKPIPE.PRM", status::kNotAFile},
        {"zero.prm", status::kNotAFile},
        {"FOLDER.PRM", status::kAccessDenied},
    };
    for (std::size_t way = 0; way < opens.size(); ++way) {
        for (const auto& [name, expected] : inputs) {
            opens[way](dir.Dos(name));
            // Taking the status here also clears it; otherwise the next way of opening would be
            // blocked and would prove nothing.
            EXPECT_EQ(files.IoResult(), expected) << name << " opened the way " << way;
        }
    }
    // A note is never taken through a link: the pipe it leads to is simply not a plain file.
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(files.ReadPlainFile(dir.Dos("PIPE.PRM"), 1024, bytes), PlainFileRead::NotPlain);
    EXPECT_EQ(files.ReadPlainFile(dir.Dos("ZERO.PRM"), 1024, bytes), PlainFileRead::NotPlain);
    // NotPlain is an answer and not an error: unlike ReadSmallFile, which fails with a status on
    // the same names, ReadPlainFile leaves none.
    EXPECT_EQ(files.IoResult(), status::kOk);
}

TEST_F(FilesTest, ASmallFileIsReadWholeThroughALinkOrNotAtAll) {
    dir.Write("REAL.INI", "[PRINT_TP1]\n");
    fs::create_symlink(dir / "REAL.INI", dir / "LINK.INI");
    std::vector<std::uint8_t> bytes;
    // The text is 12 bytes long, so a bound of 12 just takes it and the bound of 11 below refuses
    // it.
    EXPECT_EQ(files.ReadSmallFile(dir.Dos("link.ini"), 12, bytes), PlainFileRead::Read);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "[PRINT_TP1]\n");
    EXPECT_EQ(files.ReadSmallFile(dir.Dos("LINK.INI"), 11, bytes), PlainFileRead::TooLarge);
    // The vector held the text of the read before, so its being empty shows that a refusal leaves
    // no old content for the caller to take for the file's.
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(files.IoResult(), status::kOk);
    // A file far beyond the bound is not read at all.
    {
        std::ofstream big(dir / "BIG.INI", std::ios::binary);
        // Writing one byte 10 GiB past the start makes a file of that length that takes up hardly
        // any disk where the file system allows holes. The enclosing block closes it before it is
        // looked at.
        big.seekp(std::streamoff{10} << 30);
        big.put('\0');
    }
    EXPECT_EQ(files.ReadSmallFile(dir.Dos("BIG.INI"), 1 << 20, bytes), PlainFileRead::TooLarge);
    // A missing file is a failure with a status, while one that is too large is only an answer.
    EXPECT_EQ(files.ReadSmallFile(dir.Dos("MISSING.INI"), 12, bytes), PlainFileRead::Failed);
    EXPECT_EQ(files.IoResult(), status::kFileNotFound);
}

// --- Names on a case-sensitive disk --------------------------------------------------------------

TEST(NormalizePathTest, TurnsDosSeparatorsIntoSlashes) {
    EXPECT_EQ(NormalizePath("C:\\TAVREL\\INFO97.PRM"), "C:/TAVREL/INFO97.PRM");
    // A run of separators becomes one slash, and a separator at the end stays. This works on the
    // text alone; the disk is not looked at.
    EXPECT_EQ(NormalizePath("\\host\\\\tmp\\"), "/host/tmp/");
    EXPECT_EQ(NormalizePath("a/b\\c"), "a/b/c");
    EXPECT_EQ(NormalizePath(""), "");
}

TEST_F(FilesTest, NamesAreFoundWhateverTheCaseOfTheirLetters) {
    dir.MakeDir("Host/tmp");
    dir.MakeDir("Host/DATA");
    dir.Write("Host/Info97.prm", "param");
    dir.Write("Host/DATA/model1__._j7", "");
    const std::string root = dir.path().string();
    // Each part of the path is matched in turn, directories as well as the file, and the result is
    // spelled as on the disk: HOST becomes Host and INFO97.PRM becomes Info97.prm.
    EXPECT_EQ(ResolvePath(dir.Dos("HOST\\INFO97.PRM")), root + "/Host/Info97.prm");
    EXPECT_EQ(ResolvePath(dir.Dos("host\\data\\MODEL1__._J7")), root + "/Host/DATA/model1__._j7");
    EXPECT_EQ(ResolvePath(dir.Dos("HOST\\TMP\\")), root + "/Host/tmp/");
    // A missing name is kept as given, below the part that was found.
    EXPECT_EQ(ResolvePath(dir.Dos("HOST\\TMP\\CLIENT1.NOT")), root + "/Host/tmp/CLIENT1.NOT");
    // Nothing can be matched below a missing directory, so the last part stays as it was given,
    // although a Host exists higher up.
    EXPECT_EQ(ResolvePath(dir.Dos("HOST\\NODIR\\Host")), root + "/Host/NODIR/Host");

    // Opening and creating go through the same look-up.
    EXPECT_EQ(files.ReadFirstLine(dir.Dos("HOST\\INFO97.PRM"), 100), "param");
    BinaryFile file(files, 1);
    file.Assign(dir.Dos("HOST\\TMP\\CLIENT1.NOT"));
    // The directories are found in their own case, and the new file gets its name as given.
    file.Rewrite();
    file.Close();
    EXPECT_EQ(files.IoResult(), status::kOk);
    EXPECT_TRUE(fs::exists(dir / "Host/tmp/CLIENT1.NOT"));
}

TEST_F(FilesTest, AnExistingFileWhoseNameDiffersInCaseIsOpenedRewrittenAndSearched) {
    dir.MakeDir("Host/tmp");
    dir.Write("Host/tmp/CLIENT1.NOT", "old");
    BinaryFile file(files, 1);
    file.Assign(dir.Dos("host\\TMP\\client1.not"));
    file.Reset(true);
    char byte = 0;
    EXPECT_EQ(file.BlockRead(&byte, 1), 1U);
    EXPECT_EQ(byte, 'o');
    file.Close();
    file.Rewrite(); // the existing file, never a second one beside it
    EXPECT_EQ(file.BlockWrite("new", 3), 3U);
    file.Close();
    EXPECT_EQ(files.IoResult(), status::kOk);
    EXPECT_EQ(dir.Read("Host/tmp/CLIENT1.NOT"), "new");
    // On a disk that tells upper from lower case, a second file beside the first would be the sign
    // that Rewrite had skipped the look-up.
    EXPECT_FALSE(fs::exists(dir / "Host/tmp/client1.not"));

    const std::vector<DirEntry> found = files.FindFiles(dir.Dos("HOST\\TMP\\*.NOT"));
    EXPECT_EQ(files.IoResult(), status::kOk);
    ASSERT_EQ(found.size(), 1U);
    // The path found is spelled as on the disk and not as in the pattern, so it can be used
    // directly with the system's own calls.
    EXPECT_EQ(found[0].path, dir / "Host/tmp/CLIENT1.NOT");
    files.Erase(dir.Dos("host\\tmp\\Client1.Not"));
    EXPECT_EQ(files.IoResult(), status::kOk);
    EXPECT_FALSE(fs::exists(dir / "Host/tmp/CLIENT1.NOT"));
}

TEST_F(FilesTest, AnExclusiveCreateTakesTheNameAsGivenAndNeverReplaces) {
    dir.Write("NOTE.NOT", "kept");
    BinaryFile file(files, 1);
    file.Assign(dir.Dos("NOTE.NOT"));
    file.CreateNew();
    // Taking the status is needed as well as checked: left pending, it would block the second
    // CreateNew below.
    EXPECT_EQ(files.IoResult(), status::kAccessDenied);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(dir.Read("NOTE.NOT"), "kept");
    file.Assign(dir.Dos("Fresh.NOT"));
    file.CreateNew();
    EXPECT_EQ(file.BlockWrite("new", 3), 3U);
    file.Close();
    EXPECT_EQ(files.IoResult(), status::kOk);
    EXPECT_EQ(dir.Read("Fresh.NOT"), "new");
    // Found as given without a search, and without regard to case with one.
    EXPECT_TRUE(files.Exists(dir.Dos("Fresh.NOT")));
    EXPECT_TRUE(files.Exists(dir.Dos("FRESH.not")));
    // A name must match in full: one that is only the start of an existing name is not found.
    EXPECT_FALSE(files.Exists(dir.Dos("Fresh.NO")));
}

/// Sets a directory's modification time to a fixed day long past, so that any later change of
/// it shows in its time whatever the clock's resolution.
void AgeDirectory(const std::string& dir) {
    // utimensat takes the access time first and the modification time second; both are set to the
    // same moment.
    const timespec old[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), old, 0), 0);
}

TEST_F(FilesTest, NamesLookedUpAgainSeeChangesOfThisRunAndOfOthers) {
    dir.MakeDir("tmp");
    dir.Write("tmp/A.NOT", "a");
    // Set back before the first look-up, so that B.NOT written further on changes the directory's
    // time by a lot, even on a clock too coarse to tell two quick changes apart.
    AgeDirectory(dir / "tmp");
    EXPECT_TRUE(files.Exists(dir.Dos("tmp/a.not")));
    EXPECT_FALSE(files.Exists(dir.Dos("tmp/b.not")));

    // A change by another program.
    dir.Write("tmp/B.NOT", "b");
    // The answer for b.not was no a moment ago. A listing kept from that look has to be given up
    // once the directory has changed.
    EXPECT_TRUE(files.Exists(dir.Dos("tmp/b.not")));
    EXPECT_EQ(Names(files.FindFiles(dir.Dos("tmp/*.NOT"))),
              (std::vector<std::string>{"A.NOT", "B.NOT"}));

    // Changes of this run: created, renamed, deleted, each seen at once.
    BinaryFile file(files, 1);
    file.Assign(dir.Dos("tmp/c.not"));
    file.Rewrite();
    file.Close();
    EXPECT_TRUE(files.Exists(dir.Dos("tmp/C.NOT")));
    files.Rename(dir.Dos("tmp/C.NOT"), dir.Dos("tmp/d.not"));
    EXPECT_FALSE(files.Exists(dir.Dos("tmp/c.NOT")));
    EXPECT_TRUE(files.Exists(dir.Dos("tmp/D.not")));
    files.Erase(dir.Dos("tmp/a.NOT"));
    EXPECT_EQ(files.IoResult(), status::kOk);
    // The order is that of the bytes, in which every upper-case letter comes before the lower-case
    // ones, so "B.NOT" stands before "d.not".
    EXPECT_EQ(Names(files.FindFiles(dir.Dos("tmp/*.NOT"))),
              (std::vector<std::string>{"B.NOT", "d.not"}));
    // A file made again under another case by another program is found too.
    AgeDirectory(dir / "tmp");
    // This look-up follows the second ageing and gives the layer an answer without A.NOT, which
    // the write of a.not by another program then makes stale.
    EXPECT_FALSE(files.Exists(dir.Dos("tmp/A.NOT")));
    dir.Write("tmp/a.not", "again");
    file.Assign(dir.Dos("tmp/A.NOT"));
    file.Reset(true);
    EXPECT_EQ(files.IoResult(), status::kOk);
    file.Close();
    // Reset has opened a.not and made no file under the name it was asked for.
    EXPECT_FALSE(fs::exists(dir / "tmp/A.NOT"));
}

TEST_F(FilesTest, AnOperationFollowsItsOwnChangesAndTheNextOneSeesThoseOfOthers) {
    dir.MakeDir("tmp");
    dir.Write("tmp/A.NOT", "a");
    dir.Write("tmp/D.NOT", "d");
    {
        // The operation lasts until the end of this block. What is read of a directory may serve
        // for the whole of it, so each change made inside has to be carried into what is known.
        const FileServices::Operation operation(files);
        EXPECT_EQ(Names(files.FindFiles(dir.Dos("tmp/*.NOT"))),
                  (std::vector<std::string>{"A.NOT", "D.NOT"}));
        // Asked for in lower case, so the erase goes through the kept names and has to take out
        // A.NOT, the entry as it is spelled on the disk.
        files.Erase(dir.Dos("tmp/a.not"));
        BinaryFile file(files, 1);
        file.Assign(dir.Dos("tmp/C.NOT"));
        file.CreateNew();
        file.Close();
        files.Rename(dir.Dos("tmp/d.not"), dir.Dos("tmp/E.NOT"));
        // The three changes are checked from memory and disk together: the erased name is gone,
        // the created one is found in another case, and the renamed one is found only under its
        // new name.
        EXPECT_FALSE(files.Exists(dir.Dos("tmp/A.NOT")));
        EXPECT_TRUE(files.Exists(dir.Dos("tmp/c.not")));
        EXPECT_FALSE(files.Exists(dir.Dos("tmp/D.NOT")));
        file.Assign(dir.Dos("tmp/e.not"));
        file.Reset(true);
        EXPECT_EQ(files.IoResult(), status::kOk);
        file.Close();
    }
    // Another program's changes after the operation (the directory's time set apart from the
    // operation's own, whatever the clock's resolution) are seen by the next look.
    dir.Write("tmp/B.NOT", "b");
    ::unlink((dir / "tmp/C.NOT").c_str());
    AgeDirectory(dir / "tmp");
    // The operation is over, so B.NOT has to be found although the names known during it did not
    // hold it, and C.NOT, deleted behind the layer's back, has to be gone.
    EXPECT_TRUE(files.Exists(dir.Dos("tmp/b.not")));
    EXPECT_FALSE(files.Exists(dir.Dos("tmp/C.NOT")));
    EXPECT_EQ(Names(files.FindFiles(dir.Dos("tmp/*.NOT"))),
              (std::vector<std::string>{"B.NOT", "E.NOT"}));
    EXPECT_EQ(files.IoResult(), status::kOk);
}

TEST_F(FilesTest, ADirectoryKnownByTheCallerIsNotReadAgain) {
    dir.MakeDir("97");
    dir.Write("97/Client.J7", "kept");
    // The caller vouches for the list: it takes the place of reading the directory, so a name left
    // out of it counts as not there.
    files.KnowDirectory(dir / "97", {"Client.J7"});
    // The names given stand for the directory: found without regard to case...
    BinaryFile file(files, 1);
    file.Assign(dir.Dos("97/CLIENT.J7"));
    file.Reset(true);
    EXPECT_EQ(files.IoResult(), status::kOk);
    file.Close();
    // ...and what the caller left out is not looked for.
    dir.Write("97/other.j7", "another client's");
    // The file is on the disk as other.j7, and the answer is still no, which shows that the
    // directory was not read.
    EXPECT_FALSE(files.Exists(dir.Dos("97/OTHER.J7")));
    // The run's own changes are followed.
    file.Assign(dir.Dos("97/New.J7"));
    file.Rewrite();
    file.Close();
    // New.J7 was not in the caller's list either, but the run made it itself, so it has been added
    // to what is known.
    EXPECT_TRUE(files.Exists(dir.Dos("97/new.j7")));
    files.Erase(dir.Dos("97/NEW.J7"));
    EXPECT_EQ(files.IoResult(), status::kOk);
    EXPECT_FALSE(fs::exists(dir / "97/New.J7"));
}

// What another program saved meanwhile under a name in other letters is seen, whatever the
// listing the run keeps, in a directory read whole or looked into name by name; a look that
// fails is told, never taken for none.
TEST_F(FilesTest, TheCaseVariantsOfANameAreLookedUpOnTheDiskItself) {
    // With no clients the directory is small enough to be read whole; with 1000 it is big enough
    // for each spelling to be looked up by itself. Both ways must give the same answers.
    for (const int clients : {0, 1000}) {
        SCOPED_TRACE(clients);
        const std::string sub = "97-" + std::to_string(clients);
        dir.MakeDir(sub);
        for (int i = 0; i < clients; ++i) {
            dir.Write(sub + "/" + std::to_string(10000000 + i) + ".9J7", "");
        }
        // An empty list is handed over on purpose: the answers below are right only if
        // CaseVariantsNow leaves the list aside and asks the disk.
        files.KnowDirectory(dir / sub, {});
        const std::string name = dir.Dos(sub + "/12345678.9J7");
        EXPECT_EQ(files.CaseVariantsNow(name), std::vector<std::string>{});
        dir.Write(sub + "/12345678.9j7", "saved meanwhile");
        dir.Write(sub + "/12345678.9J7", "and again");
        // Both spellings are returned in byte order, 'J' before 'j', so the caller can see that
        // there are two files and not one.
        EXPECT_EQ(files.CaseVariantsNow(name),
                  (std::vector<std::string>{"12345678.9J7", "12345678.9j7"}));
        EXPECT_EQ(files.IoResult(), status::kOk);
    }
    // A directory that breaks off part-way while it is read.
    FaultPlan plan;
    // With 0 the listing breaks before its first name, and the status given in the plan is the one
    // that must come back.
    plan.namesBeforeListingBreaks = 0;
    plan.failureStatus = status::kDiskRead;
    files.ArmFaults(plan);
    EXPECT_EQ(files.CaseVariantsNow(dir.Dos("97-0/12345678.9J7")), std::vector<std::string>{});
    EXPECT_EQ(files.IoResult(), status::kDiskRead);
    // An empty plan ends the fault; the missing directory below is then a failure of its own.
    files.ArmFaults({});
    // An empty list alone does not say that there is no such file: it also comes back when the
    // look-up failed. The caller has to read the status to tell the two apart.
    EXPECT_EQ(files.CaseVariantsNow(dir.Dos("missing/12345678.9J7")), std::vector<std::string>{});
    EXPECT_EQ(files.IoResult(), status::kPathNotFound);
}

TEST_F(FilesTest, DeferredDirectoryFlushesAreNotedForTheCaller) {
    dir.MakeDir("97");
    files.DeferDirectorySyncs();
    files.SyncDirectory(dir.Dos("97/"));
    files.SyncDirectory(dir.Dos("97/"));
    EXPECT_EQ(files.IoResult(), status::kOk);
    // Two requests for one directory are noted once, under its path with slashes, so the caller
    // flushes it once.
    EXPECT_EQ(files.TakeDeferredSyncs(), std::vector<std::string>{dir / "97/"});
}

TEST_F(FilesTest, TheExactNameWinsOverOneThatDiffersInCase) {
    dir.Write("a.not", "lower");
    dir.Write("A.NOT", "upper");
    dir.Write("b.Not", "mixed");
    EXPECT_EQ(ResolvePath(dir / "a.not"), dir / "a.not");
    EXPECT_EQ(ResolvePath(dir / "A.NOT"), dir / "A.NOT");
    // A.Not fits both files and neither exactly. "A.NOT" comes before "a.not" in byte order, so
    // the choice does not depend on the order in which the disk lists them.
    EXPECT_EQ(ResolvePath(dir / "A.Not"), dir / "A.NOT"); // first in byte order
    EXPECT_EQ(ResolvePath(dir / "B.NOT"), dir / "b.Not");
}

TEST_F(FilesTest, InADirectoryOfAThousandClientsNamesAreFoundAsInASmallOne) {
    // Big enough to be looked into name by name rather than read whole.
    for (int i = 0; i < 1000; ++i) {
        dir.Write(std::to_string(10000000 + i) + ".9J7", "");
    }
    dir.Write("20000000.9jn", "side");
    dir.Write("A1.JN", "upper");
    dir.Write("a1.jn", "lower");
    dir.Write("modelxyz._j7", "model"); // seven letters: the directory is read for it
    // What opening the name reads.
    const auto opened = [&](std::string_view name) {
        BinaryFile file(files, 1);
        file.Assign(dir.Dos(name));
        file.Reset(true);
        std::string text(16, '\0');
        // There is room for 16 bytes, and the string is cut to the number read, so it can be
        // compared with the short texts written above.
        text.resize(file.BlockRead(text.data(), text.size()));
        file.Close();
        EXPECT_EQ(files.IoResult(), status::kOk) << name;
        return text;
    };

    EXPECT_EQ(opened("20000000.9JN"), "side");
    EXPECT_TRUE(files.Exists(dir.Dos("20000000.9Jn")));
    EXPECT_EQ(opened("A1.Jn"), "upper"); // the first in byte order
    // Both spellings exist, so this has to be answered by the exact name; the byte order alone
    // would give "upper".
    EXPECT_EQ(opened("a1.jn"), "lower"); // the exact name first
    EXPECT_EQ(opened("MODELXYZ._J7"), "model");
    EXPECT_TRUE(files.Exists(dir.Dos("MODELXYZ._J7")));
    // A missing name is not found; one made since by another program is, the next time.
    EXPECT_FALSE(files.Exists(dir.Dos("30000000.9JK")));
    dir.Write("30000000.9jk", "new");
    // The earlier no was given outside an operation and is not kept, so the new file is seen at
    // once.
    EXPECT_TRUE(files.Exists(dir.Dos("30000000.9JK")));
    EXPECT_EQ(opened("30000000.9JK"), "new");
    // Within one operation a name's answer is kept, but never past a change of the run's own.
    const FileServices::Operation operation(files);
    // This answer is one the operation may keep, so the Rewrite of the same name in lower case has
    // to cancel it.
    EXPECT_FALSE(files.Exists(dir.Dos("40000000.9JN")));
    BinaryFile made(files, 1);
    made.Assign(dir.Dos("40000000.9jn"));
    made.Rewrite();
    made.Close();
    EXPECT_TRUE(files.Exists(dir.Dos("40000000.9JN")));
    EXPECT_EQ(files.IoResult(), status::kOk);
}

TEST_F(FilesTest, EraseAndRenameFindTheirFilesWithoutRegardToCase) {
    dir.Write("STATUST1.TMP", "s");
    dir.Write("client1.not", "note");
    files.Erase(dir.Dos("statust1.TMP"));
    // The old name is found without regard to case, and the new one is written exactly as given.
    files.Rename(dir.Dos("CLIENT1.NOT"), dir.Dos("CLIENT1.MOD"));
    EXPECT_EQ(files.IoResult(), status::kOk);
    EXPECT_FALSE(fs::exists(dir / "STATUST1.TMP"));
    EXPECT_EQ(dir.Read("CLIENT1.MOD"), "note");

    // A change of case only renames the entry itself.
    files.Rename(dir.Dos("client1.mod"), dir.Dos("Client1.Mod"));
    EXPECT_EQ(files.IoResult(), status::kOk);
    EXPECT_EQ(dir.Read("Client1.Mod"), "note");
    EXPECT_FALSE(fs::exists(dir / "CLIENT1.MOD"));
}

// --- Wildcards and search ----------------------------------------------------------------------

TEST(MatchDosWildcardTest, MatchesAsDosDoes) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // clang-format off
    const Case cases[] = {
        // note files of one to eight characters
        {"????????.NOT", "A.NOT",         true},
        {"????????.NOT", "ABCDEFGH.NOT",  true},
        {"????????.NOT", "ABCDEFGHI.NOT", false},
        {"????????.NOT", "x.not",         true},
        {"????????.NOT", "A.NOTE",        false},
        {"????????.NOT", "A.MOD",         false},
        {"????????.NOT", "A",             false},
        // a plain name
        {"STATUST1.TMP", "statust1.tmp",  true},
        {"STATUST1.TMP", "STATUST1.TM",   false},
        {"STATUST1.TMP", "STATUST.TMP",   false},
        // "?" inside a part takes exactly one character
        {"???1.DTA",     "ABC1.DTA",      true},
        {"???1.DTA",     "AB1.DTA",       false},
        {"???1.DTA",     "ABCD1.DTA",     false},
        {"???1.DTA",     "ABC2.DTA",      false},
        {"A?B",          "AXB",           true},
        {"A?B",          "AB",            false},
        // "?" at the end of a part also matches nothing
        {"CLIENT.TM?",   "CLIENT.TMP",    true},
        {"CLIENT.TM?",   "client.tm",     true},
        {"CLIENT.TM?",   "CLIENT.TMPX",   false},
        {"CLIENT.TM?",   "CLIENT",        false},
        // "*" takes the rest of its part, whatever its length
        {"*.NOT",        "a.not",         true},
        {"*.NOT",        "ABCDEFGHI.NOT", true},
        {"*.NOT",        "A.MOD",         false},
        {"*.NOT",        "NOT",           false},
        {"A*B.TXT",      "AXYZ.TXT",      true},   // what follows "*" is ignored
        {"AB*",          "AB",            true},
        {"*.*",          "ANY.TXT",       true},
        {"*.*",          "NOEXT",         true},
        {"*.*",          ".x",            true},
        {"*.*",          "archive.tar.gz", true},
        {"*",            "NOEXT",         true},
        {"*",            "A.TXT",         false},  // no dot: names without extension only
        {"*.",           "NOEXT",         true},
        // a leading dot belongs to the name
        {"??",           ".x",            true},
        {"*.NOT",        ".hidden.NOT",   true},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(MatchDosWildcard(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
    }
}

class SearchTest : public FilesTest {
protected:
    void SetUp() override {
        // A directory named like a note, so that a search by pattern meets an entry that is not a
        // file.
        dir.MakeDir("Tmp/SUBDIR.NOT");
        dir.Write("Tmp/A.NOT", "12345");
        dir.Write("Tmp/b.not", "");
        // Nine letters, one too many for the pattern of eight marks, while "*" still takes it.
        dir.Write("Tmp/ABCDEFGHI.NOT", "");
        dir.Write("Tmp/C.MOD", "");
        dir.Write("Tmp/.x", "");
    }
};

TEST_F(SearchTest, FindsEveryKindOfEntryInNameOrder) {
    const auto notes = files.FindFiles(dir.Dos("TMP\\????????.NOT"));
    EXPECT_EQ(files.IoResult(), status::kOk);
    // The upper-case names come first, so "b.not" stands last. The nine-letter name is missing,
    // and the directory counts like a file.
    EXPECT_EQ(Names(notes), (std::vector<std::string>{"A.NOT", "SUBDIR.NOT", "b.not"}));
    // ASSERT, because the lines below index the result.
    ASSERT_EQ(notes.size(), 3U);
    EXPECT_EQ(notes[0].path, dir / "Tmp/A.NOT");
    EXPECT_EQ(notes[0].size, 5U);
    EXPECT_FALSE(notes[0].isDirectory);
    EXPECT_TRUE(notes[1].isDirectory);

    EXPECT_EQ(
        Names(files.FindFiles(dir.Dos("tmp\\*.*"))),
        (std::vector<std::string>{".x", "A.NOT", "ABCDEFGHI.NOT", "C.MOD", "SUBDIR.NOT", "b.not"}));
    EXPECT_EQ(Names(files.FindFiles(dir.Dos("tmp\\*.NOT"))),
              (std::vector<std::string>{"A.NOT", "ABCDEFGHI.NOT", "SUBDIR.NOT", "b.not"}));
    EXPECT_EQ(files.IoResult(), status::kOk);
}

TEST_F(SearchTest, AMissDistinguishesAMissingDirectoryFromNoMatch) {
    EXPECT_TRUE(files.FindFiles(dir.Dos("TMP\\???1.DTA")).empty());
    // The directory is there but nothing in it fits, which is a missing file; the search below has
    // no directory to look in, which is a missing path. The list is empty both times, so only the
    // status tells them apart.
    EXPECT_EQ(files.IoResult(), status::kFileNotFound);
    EXPECT_TRUE(files.FindFiles(dir.Dos("NODIR\\*.*")).empty());
    EXPECT_EQ(files.IoResult(), status::kPathNotFound);
}

TEST_F(SearchTest, ASearchForNamesFindsWhatAFullSearchFinds) {
    // The patterns cover several matches, a plain name, no match, a missing directory and a name
    // left empty after the separator.
    for (const char* pattern :
         {"TMP\\*.*", "tmp\\????????.NOT", "Tmp\\b.NOT", "TMP\\*.DTA", "NODIR\\*.*", "tmp\\"}) {
        SCOPED_TRACE(pattern);
        const auto full = files.FindFiles(dir.Dos(pattern));
        // Taken before the second search, which a pending status would block; its status could
        // then agree with the first without a search having been made.
        const std::uint16_t fullStatus = files.IoResult();
        const auto names = files.FindNames(dir.Dos(pattern));
        EXPECT_EQ(files.IoResult(), fullStatus);
        ASSERT_EQ(names.size(), full.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(names[i].name, full[i].name);
            EXPECT_EQ(names[i].path, full[i].path);
        }
    }
}

TEST_F(SearchTest, ALinkIsFoundAsWhatItLeadsToButIsNoPlainFile) {
    fs::create_symlink(dir / "Tmp/A.NOT", dir / "Tmp/TOFILE.NOT");
    fs::create_symlink(dir / "Tmp/SUBDIR.NOT", dir / "Tmp/TODIR.NOT");
    // The link leads to a name that does not exist. It is still an entry of the directory and has
    // to be found.
    fs::create_symlink(dir / "Tmp/NOWHERE", dir / "Tmp/DANGLING.NOT");
    const auto found = files.FindFiles(dir.Dos("TMP\\*.NOT"));
    EXPECT_EQ(files.IoResult(), status::kOk);
    // Size and kind come from what a link leads to: TOFILE.NOT has the five bytes of A.NOT and
    // TODIR.NOT is a directory. Only isPlainFile tells the link from the file itself, and a link
    // that leads nowhere has size 0.
    struct Expected {
        std::string name;
        bool isDirectory;
        bool isPlainFile;
        std::uint64_t size;
    };
    // clang-format off
    const std::vector<Expected> expected = {
        {"A.NOT",         false, true,  5},
        {"ABCDEFGHI.NOT", false, true,  0},
        {"DANGLING.NOT",  false, false, 0},
        {"SUBDIR.NOT",    true,  false, 0},
        {"TODIR.NOT",     true,  false, 0},
        {"TOFILE.NOT",    false, false, 5},
        {"b.not",         false, true,  0},
    };
    // clang-format on
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].name, expected[i].name);
        EXPECT_EQ(found[i].isDirectory, expected[i].isDirectory) << found[i].name;
        EXPECT_EQ(found[i].isPlainFile, expected[i].isPlainFile) << found[i].name;
        EXPECT_EQ(found[i].size, expected[i].size) << found[i].name;
    }
}

TEST_F(SearchTest, ExistsCountsDirectoriesAndHiddenEntries) {
    EXPECT_TRUE(files.Exists(dir.Dos("TMP")));
    EXPECT_TRUE(files.Exists(dir.Dos("tmp\\")));
    EXPECT_TRUE(files.Exists(dir.Dos("TMP\\SUBDIR.NOT")));
    EXPECT_TRUE(files.Exists(dir.Dos("TMP\\??"))); // only ".x" is that short
    EXPECT_TRUE(files.Exists(dir.Dos("TMP\\.")));
    EXPECT_TRUE(files.Exists(dir.Dos("TMP\\C.MO?")));
    // The last mark may match nothing, but CLIENT.TM has to be there all the same, and no entry
    // starts that way.
    EXPECT_FALSE(files.Exists(dir.Dos("TMP\\CLIENT.TM?")));
    // A name without an extension does not stand for ABCDEFGHI.NOT.
    EXPECT_FALSE(files.Exists(dir.Dos("TMP\\ABCDEFGHI")));
    EXPECT_EQ(files.Pending(), status::kOk);
}

} // namespace
} // namespace qv97::platform
