/** @file win32_files_test.cpp Tests of the file services on Windows: paths as a Windows host gives
 * them, names found by the system without regard to case, the DOS searches over
 * FindFirstFileExW, the replace that keeps a reader's file, and what is refused. */
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/os/names.h"
#include "platform/win32/wide.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace qv97::platform {
namespace {

/// A fresh directory, named the Windows way (drive letter, backslashes).
class Win32FilesTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees the files or the I/O status
    // of another.
    test::TempDir dir{"qv97-win32"};
    FileServices files;

    // The name is joined as it is and may hold separators or ".." of its own, as in
    // "sub\\..\\A.DAT".
    [[nodiscard]] std::string At(std::string_view name) const {
        return dir.path().string() + "\\" + std::string(name);
    }
    // Goes past the services under test. The stream is a temporary, closed at the end of the
    // statement, so the file is complete before a service opens it; binary mode keeps the byte
    // count equal to the text.
    void Write(std::string_view name, std::string_view text) const {
        std::ofstream(At(name), std::ios::binary) << text;
    }
    // Keeps the order in which FindFiles gives the entries. The tests compare whole vectors, so
    // that order is checked along with the names.
    std::vector<std::string> Names(std::string_view pattern) {
        std::vector<std::string> names;
        for (const DirEntry& entry : files.FindFiles(pattern)) {
            names.push_back(entry.name);
        }
        return names;
    }
};

TEST_F(Win32FilesTest, PathsKeepTheirDriveAndUncNameAndTakeBackslashes) {
    struct Case {
        const char* given;
        const char* normal;
    };
    // Doubled separators become one, except the two that begin a UNC name; a trailing separator
    // stays, and so does the case of the letters.
    const Case cases[] = {
        {"C:/QV97//DATA/", "C:/QV97/DATA/"},
        {"c:\\qv97\\\\data\\123456789.j6", "c:/qv97/data/123456789.j6"},
        {"\\\\server\\share\\\\QV97\\", "//server/share/QV97/"},
        {"//server/share/QV97", "//server/share/QV97"},
        {"DATA\\", "DATA/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizePath(c.given), c.normal) << c.given;
    }
    // "sub" is never made: ".." is resolved although the directory before it does not exist.
    EXPECT_EQ(DisplayPath(At("sub\\..\\A.DAT")), At("A.DAT"));
    // Unlike NormalizePath, which keeps a trailing separator, DisplayPath drops it.
    EXPECT_EQ(DisplayPath(dir.path().string() + "/"), dir.path().string());
}

TEST_F(Win32FilesTest, SearchesFollowTheDosRulesAndFindNamesWithoutRegardToCase) {
    Write("CLIENT1.NOT", "1");
    Write("memo.not", "2");
    Write("ABCDEFGHI.NOT", "3");
    Write("README", "4");
    std::filesystem::create_directory(At("SUB.NOT"));
    // The order is that of the bytes, so "memo.not" comes after the names in capitals. A directory
    // is found like a file.
    EXPECT_EQ(Names(At("*.NOT")),
              (std::vector<std::string>{"ABCDEFGHI.NOT", "CLIENT1.NOT", "SUB.NOT", "memo.not"}));
    // A question mark may also stand for no character at the end of the name: CLIENT1 has seven
    // letters and SUB three, and both match eight marks. ABCDEFGHI has nine and does not.
    EXPECT_EQ(Names(At("????????.NOT")),
              (std::vector<std::string>{"CLIENT1.NOT", "SUB.NOT", "memo.not"}));
    EXPECT_EQ(Names(At("*")), (std::vector<std::string>{"README"})) << "\"*\" is \"*.\" as on DOS";
    EXPECT_EQ(files.IoResult(), status::kOk);
    // The entry carries the name as it is stored, not as the pattern spells it.
    EXPECT_EQ(Names(At("Client1.Not")), (std::vector<std::string>{"CLIENT1.NOT"}));
    EXPECT_TRUE(files.Exists(At("MEMO.NOT")));
    const std::vector<DirEntry> sub = files.FindFiles(At("sub.not"));
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_TRUE(sub[0].isDirectory);
    EXPECT_FALSE(sub[0].isPlainFile);

    // Both searches come back empty and only the status tells why: no name matches in a directory
    // that exists, or the directory itself is missing.
    EXPECT_TRUE(Names(At("*.XYZ")).empty());
    EXPECT_EQ(files.IoResult(), status::kFileNotFound);
    EXPECT_TRUE(Names(At("MISSING\\*.*")).empty());
    EXPECT_EQ(files.IoResult(), status::kPathNotFound);
}

TEST_F(Win32FilesTest, RecordsAreWrittenAndReadBackThroughAnyWayOfWritingTheName) {
    {
        // The second argument is the record size in bytes; each Write below hands over exactly one
        // record of four.
        BinaryFile out(files, 4);
        out.Assign(At("REC.DAT"));
        out.Rewrite();
        out.Write("abcd");
        out.Write("efgh");
        out.Flush();
        out.Close();
        ASSERT_EQ(files.IoResult(), status::kOk);
    }
    std::string slashes = dir.path().string() + "/rec.dat";
    BinaryFile in(files, 4);
    in.Assign(slashes);
    in.Reset();
    char record[4];
    // Sizes and positions count records, not bytes: the eight bytes written make 2 records, and
    // Seek(1) goes to the second, "efgh", as the first is number 0.
    EXPECT_EQ(in.FileSize(), 2);
    in.Seek(1);
    ASSERT_TRUE(in.Read(record));
    EXPECT_EQ(std::string(record, 4), "efgh");
    EXPECT_TRUE(in.Eof());
    // Reading at the end returns false and also sets a disk read status, so a loop should ask Eof
    // first if it is not to leave an error behind.
    EXPECT_FALSE(in.Read(record));
    EXPECT_EQ(files.IoResult(), status::kDiskRead);
    EXPECT_TRUE(in.Unchanged());
    in.Close();
}

TEST_F(Win32FilesTest, AReplacePutsTheNewFileInPlaceOfTheOldOne) {
    // Old and new text have the same length, so only the content read back can tell whether the
    // replace took place.
    Write("12345678.9J7", "old!");
    Write("12345678.TMP", "new!");
    BinaryFile reader(files, 4);
    reader.Assign(At("12345678.9J7"));
    reader.Reset();
    EXPECT_TRUE(reader.Unchanged());
    // Closed first, so the replace runs with no handle of this test open on the target.
    reader.Close();
    // The new file comes first and the name it takes second. The new file is moved, not copied:
    // its temporary name is gone afterwards.
    files.Replace(At("12345678.TMP"), At("12345678.9J7"));
    EXPECT_EQ(files.IoResult(), status::kOk);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(files.ReadPlainFile(At("12345678.9j7"), 100, bytes), PlainFileRead::Read);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new!");
    EXPECT_FALSE(files.Exists(At("12345678.TMP")));
}

TEST_F(Win32FilesTest, WhatCannotBeDoneGivesTheOldPlatformsStatus) {
    Write("A.DAT", "a");
    Write("B.DAT", "b");
    // The target is spelled "b.dat" but is the existing B.DAT, so the check for an existing target
    // has to disregard case too.
    files.Rename(At("A.DAT"), At("b.dat"));
    EXPECT_EQ(files.IoResult(), status::kAccessDenied) << "an existing target is not replaced";
    // Here the existing target is the source itself. A plain check for existence would refuse this
    // rename, which is why the two cases stand side by side.
    files.Rename(At("A.DAT"), At("a.dat"));
    EXPECT_EQ(files.IoResult(), status::kOk) << "a change of case renames the file itself";
    files.Erase(At("NONE.DAT"));
    EXPECT_EQ(files.IoResult(), status::kFileNotFound);
    files.Erase(At("NO\\NONE.DAT"));
    EXPECT_EQ(files.IoResult(), status::kPathNotFound);
    files.MakeDirectory(At("D"));
    // Names the directory just made in another case, so it already exists and making it again is
    // an error, not a silent success.
    files.MakeDirectory(At("d"));
    EXPECT_EQ(files.IoResult(), status::kAccessDenied);

    BinaryFile file(files, 1);
    file.Assign(At("D"));
    file.Reset();
    EXPECT_EQ(files.IoResult(), status::kAccessDenied) << "a directory is not a file";
    // A device name needs no directory and opens successfully in Windows, so it has to be
    // recognised for what it is.
    file.Assign("NUL");
    file.Reset();
    EXPECT_EQ(files.IoResult(), status::kNotAFile) << "a device is never read";
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(files.ReadPlainFile(At("D"), 100, bytes), PlainFileRead::Failed);
    EXPECT_EQ(files.IoResult(), status::kAccessDenied);
    file.Assign(At("NEW.DAT"));
    file.CreateNew();
    file.Close();
    // The assigned name outlasts Close, so this second call meets the file that the first one
    // made.
    file.CreateNew();
    EXPECT_EQ(files.IoResult(), status::kAccessDenied) << "an exclusive create replaces nothing";
}

TEST_F(Win32FilesTest, NamesBeyondAsciiReachTheSystemInUtf16) {
    // "É" in the Windows code page; letters beyond ASCII are found as written, as on Linux.
    const std::string name = "R\xC9SUM\xC9.NOT";
    BinaryFile out(files, 1);
    out.Assign(At(name));
    out.Rewrite();
    out.Write("x");
    out.Close();
    ASSERT_EQ(files.IoResult(), status::kOk);
    // Only the ASCII letters differ in case from the stored name; the byte C9 is the same in both.
    EXPECT_EQ(Names(At("r\xC9sum\xC9.not")), (std::vector<std::string>{name}));
    // Looks from the system's side: the byte C9 has to become U+00C9. A name converted wrongly but
    // consistently would pass the search above and fail here.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / L"R\u00C9SUM\u00C9.NOT"));
}

/// Every service of the file layer on one directory named `prefix` (with its separator): a
/// record file made, found, read, renamed and erased, a directory made, the host lock taken, and
/// the names shown as a person reads them. Failures are reported under `form`.
void UseEveryService(FileServices& files, const std::string& prefix, const std::string& form) {
    // The ASSERT checks below return from this function only, so the caller still goes on to its
    // cleanup. On success RUN.LCK and SUB are left behind for the caller to remove.
    SCOPED_TRACE(form + ": " + prefix);
    BinaryFile out(files, 4);
    out.Assign(prefix + "REC.DAT");
    out.Rewrite();
    out.Write("abcd");
    out.Close();
    ASSERT_EQ(files.IoResult(), status::kOk);
    EXPECT_TRUE(files.Exists(prefix + "rec.dat"));
    const std::vector<DirEntry> found = files.FindFiles(prefix + "*.DAT");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "REC.DAT");
    EXPECT_TRUE(found[0].isPlainFile);
    EXPECT_EQ(found[0].size, 4u);
    std::vector<std::uint8_t> bytes;
    // Uses the path just as FindFiles returned it, so a path built from any form of prefix has to
    // be usable again by the other services.
    EXPECT_EQ(files.ReadPlainFile(found[0].path, 100, bytes), PlainFileRead::Read);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcd");
    EXPECT_FALSE(LinkOutOfDirectory(prefix + "REC.DAT").has_value());
    files.Rename(prefix + "REC.DAT", prefix + "REN.DAT");
    EXPECT_EQ(files.IoResult(), status::kOk);
    files.Erase(prefix + "ren.dat");
    EXPECT_EQ(files.IoResult(), status::kOk);
    EXPECT_FALSE(files.Exists(prefix + "REN.DAT"));
    files.MakeDirectory(prefix + "SUB");
    EXPECT_EQ(files.IoResult(), status::kOk);
    EXPECT_EQ(files.FindFiles(prefix + "SUB\\*.*").size(), 0u);
    EXPECT_EQ(files.IoResult(), status::kFileNotFound) << "an empty directory, found";
    // Declared in this function so that its life ends before the caller deletes the lock file.
    FileLock lock;
    std::uint16_t status = 1;
    EXPECT_EQ(lock.Acquire(prefix + "RUN.LCK", std::chrono::milliseconds(0), status),
              FileLock::Outcome::Held);
}

// A directory written every way a Windows host may write it. Wine serves no UNC name
// (\\localhost\C$\... and \\?\UNC\localhost\C$\... are "path not found" to it): their form is
// checked by NormalizePath above.
TEST_F(Win32FilesTest, EveryServiceTakesThePathsAsAWindowsHostWritesThem) {
    const std::string base = dir.path().string();
    std::string forward = base;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    std::string lower = base;
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char beyond ASCII may have.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Beyond 260 characters: three directories of 100 letters.
    const std::string longName(100, 'L');
    struct Case {
        const char* form;
        std::string made;   ///< the directory as made
        std::string prefix; ///< the directory as given to the services
    };
    // The order matters for the name that goes up: the cleanup of the first case has removed A by
    // then, so "A\\..\\E" has to resolve without A on disk. The long case adds 303 characters to
    // the base, three names of 100 and their separators.
    const Case cases[] = {
        {"backslashes", base + "\\A", base + "\\A\\"},
        {"forward slashes", base + "\\B", forward + "/B/"},
        {"mixed separators, doubled", base + "\\C", base + "\\\\C//"},
        {"another case", base + "\\D", lower + "\\d\\"},
        {"a name that goes up", base + "\\E", base + "\\A\\..\\E\\"},
        {"the long-path prefix", base + "\\F", "\\\\?\\" + base + "\\F\\"},
        {"the device prefix", base + "\\G", "\\\\.\\" + base + "\\G\\"},
        {"letters of Windows-1252 beyond ASCII", base + "\\R\xC9PERTOIRE \x80\x8C",
         base + "\\r\xC9pertoire \x80\x8C\\"},
        {"longer than 260 characters", base + "\\" + longName + "\\" + longName + "\\" + longName,
         base + "\\" + longName + "\\" + longName + "\\" + longName + "\\"},
    };
    for (const Case& c : cases) {
        // Each directory of the path is made by the file layer itself.
        std::size_t at = base.size();
        // Makes one level per turn. For base\A no further backslash is found, so substr takes the
        // whole path and the loop ends; for the long case it stops at each of the three levels in
        // turn. The base itself exists already.
        while (at != std::string::npos) {
            at = c.made.find('\\', at + 1);
            files.MakeDirectory(c.made.substr(0, at));
            ASSERT_EQ(files.IoResult(), status::kOk) << c.form << ": " << c.made.substr(0, at);
        }
        UseEveryService(files, c.prefix, c.form);
        // What the services made is removed here, by the system: the library that removes the
        // test's directory reaches neither a path this long nor, under Wine, these letters.
        os::RemoveFile(c.made + "\\RUN.LCK");
        // Goes from the deepest directory upwards, since RemoveDirectoryW takes only empty ones:
        // base\A\SUB, then base\A, and it ends when the name is cut back to the base.
        for (std::string made = c.made + "\\SUB"; made.size() > base.size();
             made.resize(made.rfind('\\'))) {
            EXPECT_NE(::RemoveDirectoryW(win32::Wide(made).c_str()), 0) << made;
        }
    }
    // All these directories have been removed by now, so the names shown cannot depend on the
    // entries being there.
    EXPECT_EQ(DisplayPath(base + "/B/REC.DAT"), base + "\\B\\REC.DAT");
    EXPECT_EQ(DisplayPath(base + "\\A\\..\\E\\X.DAT"), base + "\\E\\X.DAT");
    EXPECT_EQ(DisplayPath(base + "\\R\xC9PERTOIRE \x80\x8C\\X.DAT"),
              base + "\\R\xC9PERTOIRE \x80\x8C\\X.DAT");
}

TEST_F(Win32FilesTest, TheHostLockIsHeldByOneRunAtATime) {
    FileLock first;
    FileLock second;
    std::uint16_t status = 1;
    // No lock file exists yet; Acquire makes it, and the second lock, asking for the name in
    // capitals, has to find that same file.
    ASSERT_EQ(first.Acquire(At("run.lck"), std::chrono::milliseconds(0), status),
              FileLock::Outcome::Held);
    EXPECT_EQ(second.Acquire(At("RUN.LCK"), std::chrono::milliseconds(60), status),
              FileLock::Outcome::Busy)
        << "one lock file, whatever the case of its name";
    first.Release();
    EXPECT_EQ(second.Acquire(At("RUN.LCK"), std::chrono::milliseconds(0), status),
              FileLock::Outcome::Held);
}

} // namespace
} // namespace qv97::platform
