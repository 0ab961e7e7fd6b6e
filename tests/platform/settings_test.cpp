/** @file settings_test.cpp The settings of a run as the environment gives them, and the lock a run
 * holds on its host directory. */
#include "platform/file_lock.h"
#include "platform/os/status.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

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

TEST(Settings, ComeFromTheEnvironmentWithTheirDefaults) {
    {
        ScopedVariable ui("QV97_UI", "console"), cp("QV97_OEM_CODEPAGE", "437"),
            product("QV97_PRODUCT_CODE", "XY"), win("QV97_WINDIR", "/w"),
            wait("QV97_LOCK_WAIT", "0"), module("QV97_MODULE_DIR", "/m");
        const Settings s = Settings::FromEnvironment();
        EXPECT_EQ(s.ui, Settings::UiChoice::Console);
        EXPECT_EQ(s.oemCodePage, 437);
        EXPECT_EQ(s.productCode, 'X');
        EXPECT_EQ(s.windowsDir, "/w");
        EXPECT_EQ(s.lockWait.count(), 0);
        EXPECT_EQ(s.moduleDir, "/m");
    }
    {
        ScopedVariable ui("QV97_UI", "tty"), cp("QV97_OEM_CODEPAGE", "-5"),
            product("QV97_PRODUCT_CODE", ""), win("QV97_WINDIR", nullptr),
            xdg("XDG_CONFIG_HOME", "/x"), wait("QV97_LOCK_WAIT", "soon"),
            module("QV97_MODULE_DIR", "relative");
        const Settings s = Settings::FromEnvironment();
        EXPECT_EQ(s.ui, Settings::UiChoice::Auto);
        EXPECT_EQ(s.ignoredUi, "tty");
        EXPECT_EQ(s.oemCodePage, kDefaultOemCodePage);
        EXPECT_EQ(s.productCode, kDefaultProductCode);
#ifdef _WIN32
        EXPECT_EQ(s.windowsDir, SystemWindowsDirectory()) << "the system's Windows directory";
#else
        EXPECT_EQ(s.windowsDir, "/x/qv97");
#endif
        EXPECT_EQ(s.lockWait, kDefaultLockWait);
        EXPECT_EQ(s.moduleDir, "") << "the current directory never decides which code loads";
    }
}

TEST(FileLock, OneHolderAtATimeAndTheOthersGiveUpAfterTheirWait) {
    test::TempDir dir("qv97-lock");
    const std::string path = (dir.path() / "RUN.LCK").string();
    std::uint16_t status = 1;
    FileLock first;
    ASSERT_EQ(first.Acquire(path, std::chrono::milliseconds(0), status), FileLock::Outcome::Held);
    EXPECT_EQ(status, 0);
    FileLock second;
    EXPECT_EQ(second.Acquire(path, std::chrono::milliseconds(120), status),
              FileLock::Outcome::Busy);
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_EQ(second.Acquire(path, std::chrono::milliseconds(0), status), FileLock::Outcome::Held);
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
    GTEST_SKIP() << "Windows finds names without regard to case itself; its links are tested "
                    "with the Win32 files";
#endif
    test::TempDir dir("qv97-lock");
    { std::ofstream(dir.path() / "run.lck"); }
    std::uint16_t status = 1;
    FileLock lock;
    ASSERT_EQ(lock.Acquire((dir.path() / "RUN.LCK").string(), std::chrono::milliseconds(0), status),
              FileLock::Outcome::Held);
    EXPECT_EQ(lock.Path(), (dir.path() / "run.lck").string());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "RUN.LCK"));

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
        std::function<void(const std::filesystem::path&)> make;
        std::uint16_t status;
    };
    namespace fs = std::filesystem;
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
