/** @file display_path_test.cpp Paths as a person reads them in a message, on either system: a
 * file told apart from the directory it lies in whichever separators the system writes. */
#include "platform/file_services.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace qv97::platform {
namespace {

namespace fs = std::filesystem;

TEST(LiesDirectlyIn, AFileOfTheDirectoryItselfNotOfOneBelowNorOfAnotherWithTheSameStart) {
    const test::TempDir dir("qv97-display");
    fs::create_directories(dir.path() / "tmp" / "sub");
    fs::create_directories(dir.path() / "tmp2");
    std::ofstream(dir.path() / "tmp" / "1234.NOT") << "note";
    // The directory as the host writes it (DOS separators, a trailing one) and as the run
    // keeps it.
    const std::string root = dir.path().string();
    const std::string notes = root + "\\tmp\\";
    struct Case {
        std::string file;
        bool inside;
    };
    const Case cases[] = {
        {root + "/tmp/1234.NOT", true},
        {root + "\\tmp\\1234.NOT", true},
        {root + "/tmp/5678.NOT", true}, // a note about to be written
        {root + "/tmp/sub/1234.NOT", false},
        {root + "/tmp2/1234.NOT", false},
        {root + "/tmp", false},
        {root + "/1234.NOT", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LiesDirectlyIn(c.file, notes), c.inside) << c.file;
    }
}

} // namespace
} // namespace qv97::platform
