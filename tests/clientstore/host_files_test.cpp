/** @file host_files_test.cpp Client file paths, the model directory, the host's parameter file
 * and the deletion of the host's working files. */
#include "clientstore/host_files.h"
#include "multipage/page_store.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace qv97::store {
namespace {

namespace fs = std::filesystem;

// Runs the host-side file handling on a throwaway directory: building client paths, choosing the
// model directory, deleting working files and reading the parameter line. SetUp points the store
// at that directory and installs a scripted user interface, so a test can act on real files and
// then read the status and the boxes. Characters of client.Param steer much of the behaviour, and
// settings made early in a test carry over to its later calls.
class HostFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "tmp");
        sys.ui = std::make_unique<platform::ScriptedUserInterface>();
        store.ExecutePath = dir.string() + "/";
        store.SwapFile = store.ExecutePath + "\\tmp\\";
        client.AllocateTables();
        oldCwd = fs::current_path();
    }
    // One test moves into the temporary directory; going back before `temp` is destroyed keeps
    // later tests from starting in a directory that may be gone.
    void TearDown() override { fs::current_path(oldCwd); }
    void Touch(const fs::path& p, const std::string& content = "x") { std::ofstream(p) << content; }
    platform::ScriptedUserInterface& Ui() {
        return static_cast<platform::ScriptedUserInterface&>(*sys.ui);
    }

    // Declaration order matters: dir reads temp, rep takes sys, and store takes rep, client and
    // pages.
    test::TempDir temp{"qv97-host"};
    const fs::path dir = temp.path();
    fs::path oldCwd;
    platform::Services sys;
    messages::Reporting rep{sys};
    ClientModel client;
    PageStore pages;
    ClientStore store{rep, client, pages};
};

TEST_F(HostFilesTest, ClientPathsFollowTheYearAndEdition) {
    // The nine-character number is split 8 and 1 with blanks turned into underscores: "CLIENT1  "
    // gives CLIENT1_ before the dot and _ after it, then the edition letter and the year digit.
    EXPECT_EQ(CompFileName(store, "/d/", "CLIENT1  "), "/d/CLIENT1_._J7");
    store.Conversion = true;
    EXPECT_EQ(CompFileName(store, "/d/", "CLIENT1  "), "/d/CLIENT1_._J6");
    client.Param[10] = 'M';
    EXPECT_EQ(CompFileNameLastYear(store, "/d/", "CLIENT1  "), "/d/CLIENT1_._M6");
}

TEST_F(HostFilesTest, ModelDirectoryComesFromTheConfigurationOnlyWhenAsked) {
    fs::current_path(dir);
    std::string path;
    PathPourClientModel(store, path);
    EXPECT_EQ(path, store.ExecutePath + "\\DATA\\");

    Touch(dir / "fj7tpmod.cfg", "/srv/models  \r\nsecond line\r\n");
    PathPourClientModel(store, path); // Param position 10 is not 'Y'
    EXPECT_EQ(path, store.ExecutePath + "\\DATA\\");

    client.Param[9] = 'Y';
    PathPourClientModel(store, path);
    // Only the first line counts; its trailing blanks are cut and a backslash is added.
    EXPECT_EQ(path, "/srv/models\\");

    Touch(dir / "fj7tpmod.cfg", "");
    PathPourClientModel(store, path); // empty: the standard directory
    EXPECT_EQ(path, store.ExecutePath + "\\DATA\\");
    EXPECT_EQ(sys.files.Pending(), 0);
}

TEST_F(HostFilesTest, WorkingFilesOfThePreviousClientAreDeleted) {
    // Case does not matter but stem length does: .NOT stems of one and eight characters go while
    // nine stays, and .DTA stems of four go while the five of ABCD1 stay.
    const std::vector<std::string> doomed = {"BUFFER.TMP",   "noclient.tmp", "STATUST1.TMP",
                                             "AB11.DTA",     "XYZ2.DTA",     "A.NOT",
                                             "ABCDEFGH.NOT", "prnlst1.lst",  "PRNLSTP1.LST"};
    const std::vector<std::string> kept = {"ABCDEFGHI.NOT", "ABCD1.DTA", "CLIENT.TMP", "NOTES.TXT",
                                           "A.MOD"};
    for (const auto& n : doomed) {
        Touch(dir / "tmp" / n);
    }
    for (const auto& n : kept) {
        Touch(dir / "tmp" / n);
    }
    // Passing true creates the page; the later call with false only looks it up, so its null
    // result shows that the pages in memory were dropped too.
    TypFormsPtr page = GetPtrMultiPage(pages, client, 71, '1', true);
    ASSERT_NE(page, nullptr);

    EraseAllTMPFiles(store);
    EXPECT_EQ(store.Result, 0);
    for (const auto& n : doomed) {
        EXPECT_FALSE(fs::exists(dir / "tmp" / n)) << n;
    }
    for (const auto& n : kept) {
        EXPECT_TRUE(fs::exists(dir / "tmp" / n)) << n;
    }
    EXPECT_EQ(GetPtrMultiPage(pages, client, 71, '1', false), nullptr);

    client.Param[10] = 'J'; // a Quebec return also loses CLIENT.TM?
    EraseAllTMPFiles(store);
    EXPECT_FALSE(fs::exists(dir / "tmp" / "CLIENT.TMP"));
    EXPECT_TRUE(Ui().boxes.empty());
}

TEST_F(HostFilesTest, MissingTemporaryDirectoryIsNotAnError) {
    fs::remove_all(dir / "tmp");
    EraseAllTMPFiles(store);
    EXPECT_EQ(store.Result, 0);
    EXPECT_TRUE(Ui().boxes.empty());
}

TEST_F(HostFilesTest, FailedDeletionStopsTheSequenceAndIsReported) {
    // A directory that matches a mask cannot be deleted as a file.
    fs::create_directories(dir / "tmp" / "NOCLIENT.TMP" / "inside");
    // A complete run deletes this file, as the earlier test shows, so its survival proves that the
    // first failure ended the run.
    Touch(dir / "tmp" / "STATUST1.TMP");
    EraseAllTMPFiles(store);
    EXPECT_NE(store.Result, 0);
    EXPECT_TRUE(fs::exists(dir / "tmp" / "STATUST1.TMP")); // the sequence stopped before it
    ASSERT_EQ(Ui().boxes.size(), 1u);
    EXPECT_EQ(Ui().boxes[0].caption, "Error");
}

TEST_F(HostFilesTest, ParameterFileGivesTheHundredCharacterParam) {
    // The first line has 20 characters: the H in position 8 becomes A, the second line is ignored,
    // and 80 blanks fill the rest.
    Touch(dir / "INFO97.PRM", "ABCDEFGHIJJKLMNOPQRS\r\nnext\r\n");
    ASSERT_EQ(IOParam(store, 1), 0);
    EXPECT_EQ(client.Param.size(), 100u);
    EXPECT_EQ(client.Param.substr(0, 20), "ABCDEFGAIJJKLMNOPQRS"); // position 8 forced to 'A'
    EXPECT_EQ(client.Param.substr(20), std::string(80, ' '));

    // Here position 8 holds F, which is kept, and the 211 characters are cut to 100.
    Touch(dir / "INFO97.PRM", "1234567F9YJ" + std::string(200, 'z'));
    ASSERT_EQ(IOParam(store, 1), 0);
    EXPECT_EQ(client.ParamAt(8), 'F');
    EXPECT_EQ(client.Param.size(), 100u);
}

TEST_F(HostFilesTest, MissingParameterFileReportsItsStatus) {
    const std::string before = client.Param;
    EXPECT_EQ(IOParam(store, 1), platform::status::kFileNotFound);
    EXPECT_EQ(client.Param, before);
}

} // namespace
} // namespace qv97::store
