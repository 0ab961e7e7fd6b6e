/** @file settings_test.cpp The settings of a run as the environment gives them, and the lock a run
 * holds on its host directory. */
#include "platform/file_lock.h"
#include "platform/os/status.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace qv97::platform {
namespace {

using test::ScopedVariable;

// Each half sets or clears the variables, reads them once and compares the result. A Settings
// object is a snapshot: it is taken while the ScopedVariable objects of its block are alive, so
// they have to be declared before FromEnvironment is called.
TEST(Settings, ComeFromTheEnvironmentWithTheirDefaults) {
    {
        ScopedVariable ui("QV97_UI", "console"), cp("QV97_OEM_CODEPAGE", "437"),
            product("QV97_PRODUCT_CODE", "X"), win("QV97_WINDIR", "/w"),
            wait("QV97_LOCK_WAIT", "0"), module("QV97_MODULE_DIR", "/m");
        const Settings s = Settings::FromEnvironment();
        EXPECT_EQ(s.ui, Settings::UiChoice::Console);
        EXPECT_EQ(s.oemCodePage, 437);
        EXPECT_EQ(s.productCode, 'X');
        EXPECT_EQ(s.windowsDir, "/w");
        // A wait of 0 is a value in its own right, not a sign of "unset": it has to arrive as 0
        // and leave the refused list empty.
        EXPECT_EQ(s.lockWait.count(), 0);
#ifndef _WIN32
        EXPECT_EQ(s.moduleDir, "/m");
#endif
        EXPECT_TRUE(s.refused.empty());
    }
    {
        // Null stands for a variable that is not there, which gives the default. That differs from
        // an empty string, which the next test expects to be refused where such a variable can
        // exist.
        ScopedVariable ui("QV97_UI", nullptr), cp("QV97_OEM_CODEPAGE", nullptr),
            product("QV97_PRODUCT_CODE", nullptr), win("QV97_WINDIR", nullptr),
            xdg("XDG_CONFIG_HOME", "/x"), wait("QV97_LOCK_WAIT", nullptr),
            module("QV97_MODULE_DIR", nullptr);
        const Settings s = Settings::FromEnvironment();
        EXPECT_EQ(s.ui, Settings::UiChoice::Auto);
        EXPECT_EQ(s.oemCodePage, kDefaultOemCodePage);
        EXPECT_EQ(s.productCode, kDefaultProductCode);
#ifdef _WIN32
        EXPECT_EQ(s.windowsDir, SystemWindowsDirectory()) << "the system's Windows directory";
#else
        // The default is built from XDG_CONFIG_HOME, set to "/x" above, plus the directory "qv97".
        EXPECT_EQ(s.windowsDir, "/x/qv97");
#endif
        EXPECT_EQ(s.lockWait, kDefaultLockWait);
        // An unset module directory stays empty and is no error, so code that reads the setting
        // has to expect an empty path.
        EXPECT_EQ(s.moduleDir, "");
        EXPECT_TRUE(s.refused.empty());
    }
}

// Runs one bad or good value at a time through FromEnvironment and checks three things of a bad
// one: the exact message, that it concerns only those who ask about that setting, and that the
// default stands.
TEST(Settings, AValueASettingCannotTakeIsRefusedNamingTheVariableAndTheValue) {
    // Asking about all the settings of the table at once makes Problem report a refusal wherever
    // it occurs, without each case naming its Setting.
    constexpr std::array kAll = {Setting::Ui,          Setting::ModuleDir,  Setting::OemCodePage,
                                 Setting::ProductCode, Setting::WindowsDir, Setting::LockWait};
    struct Case {
        const char* variable;
        const char* value;
        const char* problem; ///< null: taken
    };
    // Both ends belong to the range: 3600 is taken and 3601 refused. "-0" is refused although its
    // value would be 0, and 99999999999999999999, too large for 64 bits, must be refused rather
    // than wrap round to some number in range.
    const char* const waitWhy = "is not a whole number of seconds from 0 to 3600";
    // Length alone does not decide: " " and "\xC9" are one byte each and still refused, while "7"
    // is taken.
    const char* const productWhy =
        "is not a product code of one character (a letter, a digit or a sign)";
    const std::vector<Case> cases = {
        {"QV97_LOCK_WAIT", "abc", waitWhy},
        {"QV97_LOCK_WAIT", "-1", waitWhy},
        {"QV97_LOCK_WAIT", "-0", waitWhy},
        {"QV97_LOCK_WAIT", "3601", waitWhy},
        {"QV97_LOCK_WAIT", "99999999999999999999", waitWhy},
        {"QV97_LOCK_WAIT", "5s", waitWhy},
        {"QV97_LOCK_WAIT", " 5", waitWhy},
        {"QV97_LOCK_WAIT", "3600", nullptr},
        {"QV97_PRODUCT_CODE", "QX", productWhy},
        {"QV97_PRODUCT_CODE", " ", productWhy},
        {"QV97_PRODUCT_CODE", "\xC9", productWhy},
        {"QV97_PRODUCT_CODE", "7", nullptr},
        {"QV97_OEM_CODEPAGE", "850x", "is not a code page number (1 to 65535)"},
        {"QV97_UI", "tty", "is neither console nor gui"},
        {"QV97_UI", "gui", nullptr},
#ifndef _WIN32
        {"QV97_MODULE_DIR", "relative", "is not an absolute directory"},
        // A variable set to nothing is not a default the person chose. (Windows keeps no
        // variable of an empty value.)
        {"QV97_LOCK_WAIT", "", waitWhy},
        {"QV97_OEM_CODEPAGE", "", "is not a code page number (1 to 65535)"},
        {"QV97_PRODUCT_CODE", "", productWhy},
        {"QV97_UI", "", "is neither console nor gui"},
        {"QV97_WINDIR", "", "is not a directory"},
        {"QV97_MODULE_DIR", "", "is not an absolute directory"},
#endif
    };
    // The lambda is called on the spot, so its cleared variables last only for this one reading
    // and are gone before the loop sets its own.
    const Settings defaults = [] {
        ScopedVariable ui("QV97_UI", nullptr), cp("QV97_OEM_CODEPAGE", nullptr),
            product("QV97_PRODUCT_CODE", nullptr), wait("QV97_LOCK_WAIT", nullptr);
        return Settings::FromEnvironment();
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        ScopedVariable ui("QV97_UI", nullptr), cp("QV97_OEM_CODEPAGE", nullptr),
            product("QV97_PRODUCT_CODE", nullptr), wait("QV97_LOCK_WAIT", nullptr),
            module("QV97_MODULE_DIR", nullptr);
        // Constructed after the clearing objects above, so this value is the one in force for the
        // variable both name; being declared last, it is also destroyed first.
        ScopedVariable set(c.variable, c.value);
        const Settings s = Settings::FromEnvironment();
        // For a value that is taken only the absence of a problem is checked; the rest of the loop
        // needs an entry in the refused list.
        if (c.problem == nullptr) {
            EXPECT_EQ(s.Problem(kAll), "");
            continue;
        }
        // An empty value is shown as two quote marks, so the expected text reads QV97_UI="" is
        // neither console nor gui, not a name with nothing after the equals sign.
        const std::string shown = *c.value == '\0' ? "\"\"" : c.value;
        EXPECT_EQ(s.Problem(kAll), std::string(c.variable) + "=" + shown + " " + c.problem);
        // This has to stop the test on failure, because front() on an empty list just below would
        // be undefined.
        ASSERT_EQ(s.refused.size(), 1u);
        // Only a program that reads the setting refuses it.
        const std::array kOthers = {s.refused.front().setting == Setting::OemCodePage
                                        ? Setting::LockWait
                                        : Setting::OemCodePage};
        // A refused code page is asked about as LockWait and anything else as OemCodePage, so the
        // setting asked about is never the refused one.
        EXPECT_EQ(s.Problem(kOthers), "");
        // The setting keeps its default meanwhile.
        EXPECT_EQ(s.lockWait, defaults.lockWait);
        EXPECT_EQ(s.productCode, defaults.productCode);
        EXPECT_EQ(s.oemCodePage, defaults.oemCodePage);
        EXPECT_EQ(s.ui, defaults.ui);
    }
}

TEST(FileLock, OneHolderAtATimeAndTheOthersGiveUpAfterTheirWait) {
    test::TempDir dir("qv97-lock");
    const std::string path = (dir.path() / "RUN.LCK").string();
    // Starts at 1 so that the 0 expected after the first Acquire can only come from Acquire
    // itself.
    std::uint16_t status = 1;
    FileLock first;
    ASSERT_EQ(first.Acquire(path, std::chrono::milliseconds(0), status), FileLock::Outcome::Held);
    EXPECT_EQ(status, 0);
    FileLock second;
    // Both locks live in one process and must still exclude each other. Locks that belong to the
    // process, such as those of POSIX fcntl, would let the second one in.
    EXPECT_EQ(second.Acquire(path, std::chrono::milliseconds(120), status),
              FileLock::Outcome::Busy);
    EXPECT_FALSE(second.Held());
    first.Release();
    // A wait of 0 still makes one attempt, which succeeds at once now that the first lock is
    // released.
    EXPECT_EQ(second.Acquire(path, std::chrono::milliseconds(0), status), FileLock::Outcome::Held);
    // A lock file that cannot be opened is Failed, not Busy: the directory "no" does not exist, so
    // waiting could not help.
    EXPECT_EQ(FileLock().Acquire((dir.path() / "no" / "RUN.LCK").string(),
                                 std::chrono::milliseconds(0), status),
              FileLock::Outcome::Failed);
#ifdef _WIN32
    EXPECT_EQ(status, 3); // the system tells a missing directory from a missing file
#else
    EXPECT_EQ(status, 2);
#endif
}

TEST(FileLock, TheLockFileIsFoundWithoutRegardToCaseAndNeverThroughALink) {
#ifdef _WIN32
    // The skip returns from the test at run time, but the code below is still compiled on Windows;
    // the next test needs #else because mkfifo does not exist there.
    GTEST_SKIP() << "Windows finds names without regard to case itself; its links are tested "
                    "with the Win32 files";
#endif
    test::TempDir dir("qv97-lock");
    { std::ofstream(dir.path() / "run.lck"); }
    std::uint16_t status = 1;
    FileLock lock;
    ASSERT_EQ(lock.Acquire((dir.path() / "RUN.LCK").string(), std::chrono::milliseconds(0), status),
              FileLock::Outcome::Held);
    // Path gives the name found on disk, not the one asked for. Two runs that spell the name
    // differently have to meet on the same file.
    EXPECT_EQ(lock.Path(), (dir.path() / "run.lck").string());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "RUN.LCK"));

    // The link leads to a name that does not exist. Opening it for creation and following it would
    // make "elsewhere", so the check after the attempt shows that the link was not followed.
    std::filesystem::create_symlink(dir.path() / "elsewhere", dir.path() / "LINK.LCK");
    EXPECT_EQ(FileLock().Acquire((dir.path() / "LINK.LCK").string(), std::chrono::milliseconds(0),
                                 status),
              FileLock::Outcome::Failed);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "elsewhere"));
}

TEST(FileLock, ALockFileThatIsNotARegularFileIsRefusedForWhatItIs) {
#ifdef _WIN32
    GTEST_SKIP() << "pipes and device nodes are made with POSIX calls";
#else
    test::TempDir dir("qv97-lock");
    { std::ofstream(dir.path() / "target"); }
    struct Case {
        const char* what;
        // Returns void because ASSERT_EQ, used by the pipe's maker, can only return from a void
        // function; a failure there ends the lambda, not the test.
        std::function<void(const std::filesystem::path&)> make;
        std::uint16_t status;
    };
    namespace fs = std::filesystem;
    // Links are refused as links, whatever they lead to, even a regular file in the same
    // directory. Opening a pipe can block until its other end is opened, which never happens here,
    // so it has to be refused without hanging. A directory has a status of its own.
    const std::vector<Case> cases = {
        {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         status::kNotAFile},
        {"a link to a regular file",
         [&](const fs::path& p) { fs::create_symlink(dir.path() / "target", p); },
         status::kNotAFile},
        {"a link that leads nowhere",
         [&](const fs::path& p) { fs::create_symlink(dir.path() / "nowhere", p); },
         status::kNotAFile},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         status::kNotAFile},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, status::kAccessDenied},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, RUN1.LCK, RUN2.LCK and so on, so that no case meets the entry
        // made by an earlier one.
        const fs::path path = dir.path() / ("RUN" + std::to_string(++n) + ".LCK");
        c.make(path);
        std::uint16_t status = 0;
        FileLock lock;
        EXPECT_EQ(lock.Acquire(path.string(), std::chrono::milliseconds(0), status),
                  FileLock::Outcome::Failed);
        EXPECT_EQ(status, c.status);
        EXPECT_FALSE(lock.Held());
    }
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere")) << "nothing made through a link";
#endif
}

} // namespace
} // namespace qv97::platform
