/** @file print_setting_test.cpp The print-command setting of the suite's initialisation file. */
#include "clientstore/print_setting.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace qv97::store {
namespace {

namespace fs = std::filesystem;

// Each test writes its own tavrel7.ini into a temporary directory, passes that directory as the
// Windows one and examines the setting read back. Members are initialised in the order of their
// declaration, so temp must stay above dir, which takes its path from it.
class PrintSettingTest : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& content) {
        std::ofstream(dir / name) << content;
    }
    // For reads that should succeed. A nonzero status or a left-over I/O result fails here, so an
    // answer of false means that the setting is off and cannot hide an error. A missing file
    // counts as a success too.
    bool On(const fs::path& windows) {
        const PrintCmdSetting setting = ReadPrintCmdT1FromTP1(files, windows.string());
        EXPECT_EQ(setting.status, 0);
        EXPECT_EQ(files.IoResult(), 0);
        return setting.on;
    }
    platform::FileServices files;
    test::TempDir temp{"qv97-ini"};
    const fs::path dir = temp.path();
};

// Section and key are matched without regard to case, and blanks around the equals sign are
// allowed. The value must convert to exactly 1, and the key counts only in its own section.
TEST_F(PrintSettingTest, OnlyTheIntegerOneTurnsItOn) {
    struct Case {
        std::string content;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"[PRINT_TP1]\nT1FromTP1=1\n", true},
        {"[print_tp1]\nt1fromtp1 = 1\n", true},
        {"[OTHER]\nx=2\n[PRINT_TP1]\nT1FromTP1=1\n", true},
        {"[PRINT_TP1]\nT1FromTP1=2\n", false},
        {"[PRINT_TP1]\nT1FromTP1=on\n", false},
        {"[PRINT_TP1]\nT1FromTP1=\n", false},
        {"[PRINT_TP1]\nOther=1\n", false},
        {"[PRINT_T1]\nT1FromTP1=1\n", false},
        {"[PRINT_TP1]\nT1FromTP1=1abc\n", false}, // "1ab" does not convert
        {"[PRINT_TP1]\nT1FromTP1=0001\n", false}, // only "000" fits the buffer
    };
    for (const auto& c : cases) {
        Write("tavrel7.ini", c.content);
        EXPECT_EQ(On(dir), c.expected) << c.content;
    }
}

TEST_F(PrintSettingTest, MissingFileIsOffAndNameCaseDoesNotMatter) {
    EXPECT_FALSE(On(dir));
    EXPECT_FALSE(On(dir / "missing"));
    Write("TAVREL7.INI", "[PRINT_TP1]\nT1FromTP1=1\n");
    EXPECT_TRUE(On(dir));
}

TEST_F(PrintSettingTest, LinesAreHandedOutAsAStreamHandsThemOutAtAnySize) {
    // The file is read whole and its lines handed out as a stream hands them out, long lines and
    // NUL bytes included, in a file of a few lines and in one of more than 64 KiB.
    const std::string longLine = "; " + std::string(300, 'x') + "\n";
    struct Case {
        std::string content;
        bool expected;
    };
    // In the fourth case the setting text stands 198 characters into a comment line and must not
    // be taken for a line of its own. In the fifth, the plain line after the one with the NUL is
    // enough for true.
    const std::vector<Case> cases = {
        {"[PRINT_TP1]\r\nT1FromTP1=1\r\n", true},
        {"[PRINT_TP1]\nT1FromTP1=1", true}, // no line end at the end
        {"[PRINT_TP1]\n" + longLine + "T1FromTP1=1\n", true},
        {"[PRINT_TP1]\n; " + std::string(196, ' ') + "T1FromTP1=1\n", false},
        {"[PRINT_TP1]\n" + std::string(1, '\0') + "T1FromTP1=1\nT1FromTP1=1\n", true},
        {"[PRINT_TP1]\nT1FromTP1=" + std::string(1, '\0') + "1\n", false},
    };
    std::string padding;
    // Lines of 100 bytes are added until 65536 is passed, which takes 656 of them, or 65600 bytes.
    // They are comments, so the expected answer stays the same.
    while (padding.size() <= 64 * 1024) {
        padding += "; " + std::string(97, 'p') + "\n";
    }
    for (const auto& c : cases) {
        Write("tavrel7.ini", c.content);
        EXPECT_EQ(On(dir), c.expected) << c.content;
        Write("tavrel7.ini", padding + c.content);
        EXPECT_EQ(On(dir), c.expected) << c.content;
    }
}

TEST_F(PrintSettingTest, APipeADeviceOrAnOversizedFileIsRefusedUnread) {
    const fs::path ini = dir / "tavrel7.ini";
#ifndef _WIN32 // pipes and links of the Linux build
    // Opening a pipe for reading can wait for a writer, and none exists here; /dev/zero below has
    // no end. A reader that did not refuse them beforehand would hang.
    ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    files.SetPending(platform::status::kDiskFull); // the caller's status stays as it was
    PrintCmdSetting setting = ReadPrintCmdT1FromTP1(files, dir.string());
    EXPECT_EQ(setting.status, platform::status::kNotAFile);
    EXPECT_EQ(files.IoResult(), platform::status::kDiskFull);
    EXPECT_EQ(setting.path, dir.string() + "\\tavrel7.ini");
    fs::remove(ini);
    fs::create_symlink("/dev/zero", ini);
    EXPECT_EQ(ReadPrintCmdT1FromTP1(files, dir.string()).status, platform::status::kNotAFile);
    // The link has to go before the next Write, which would otherwise follow it and send the text
    // to /dev/zero.
    fs::remove(ini);
#else
    PrintCmdSetting setting;
#endif
    Write("tavrel7.ini", "[PRINT_TP1]\nT1FromTP1=1\n");
    // Growing the file puts zero bytes behind the setting. One byte over the limit is refused
    // although the setting stands in front; a file of exactly the limit is still read.
    fs::resize_file(ini, kMaxIniBytes + 1);
    setting = ReadPrintCmdT1FromTP1(files, dir.string());
    EXPECT_TRUE(setting.tooLarge);
    EXPECT_NE(setting.status, 0);
    EXPECT_FALSE(setting.on);
    fs::resize_file(ini, kMaxIniBytes);
    EXPECT_TRUE(On(dir));
}

TEST(WindowsDirectory, ComesFromTheSettingFirst) {
    {
        const test::ScopedVariable windir("QV97_WINDIR", "/tmp/qv97-windir");
        EXPECT_EQ(WindowsDirectory(), "/tmp/qv97-windir");
    }
    const test::ScopedVariable windir("QV97_WINDIR", nullptr);
#ifdef _WIN32
    // Then the system's own Windows directory.
    EXPECT_FALSE(WindowsDirectory().empty());
#else
    // With QV97_WINDIR out of the way, the Linux build falls back on XDG_CONFIG_HOME and adds qv97
    // to it.
    const test::ScopedVariable xdg("XDG_CONFIG_HOME", "/tmp/xdg");
    EXPECT_EQ(WindowsDirectory(), "/tmp/xdg/qv97");
#endif
}

TEST(RightTrim, RemovesTrailingBlanksOnly) {
    struct Case {
        std::string in, out;
    };
    for (const auto& c :
         {Case{"abc   ", "abc"}, Case{"         ", ""}, Case{"", ""}, Case{"  a b  ", "  a b"}}) {
        std::string s = c.in;
        RightTrim(s);
        EXPECT_EQ(s, c.out);
    }
}

} // namespace
} // namespace qv97::store
