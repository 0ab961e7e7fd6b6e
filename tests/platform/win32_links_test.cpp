/** @file win32_links_test.cpp Links on Windows: a reparse point is never taken for the entry it
 * stands in for where a link is refused on Linux (a client file linked out of its directory, the
 * private directories a batch sweeps, what is in them, a note taken without following links).
 *
 * The links are the system's own where it makes them (CreateSymbolicLinkW, in developer mode
 * without privilege). Wine answers that call without making anything and refuses
 * FSCTL_SET_REPARSE_POINT (ERROR_NOT_SUPPORTED); it shows a Unix link instead, made here by
 * /bin/ln through `start.exe /unix`: one to a directory with FILE_ATTRIBUTE_REPARSE_POINT in the
 * attributes of its name (not of its handle), one to a file as the file itself, each followed to
 * its target by GetFinalPathNameByHandleW. */
#include "platform/files.h"
#include "platform/os/names.h"
#include "platform/system.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace qv97::platform {
namespace {

namespace fs = std::filesystem;

/// How a link was made, which tells what the system shows of it.
enum class Made : std::uint8_t {
    None,         ///< no link could be made here
    ReparsePoint, ///< the system's own symbolic link
    WineUnixLink, ///< a Unix link under Wine's drive
};

/// Wine's name of a Windows path on the Unix side (kernel32's wine_get_unix_file_name), empty
/// outside Wine.
std::string UnixNameOf(const fs::path& path) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unixName == nullptr) {
        return {};
    }
    char* name = unixName(path.wstring().c_str());
    if (name == nullptr) {
        return {};
    }
    std::string text(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return text;
}

/// Runs `command` with /bin/sh on the Unix side of Wine and waits until it has ended; `mark` is
/// a new name in a directory of the test's own, made when the command succeeded. False outside
/// Wine, or when the command failed.
bool RunOnUnixSide(const std::string& command, const fs::path& mark) {
    const std::string unixMark = UnixNameOf(mark);
    if (unixMark.empty()) {
        return false;
    }
    std::wstring line = L"start.exe /unix /bin/sh -c \"" +
                        fs::path(command + " && : >'" + unixMark + "'").wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &process) == 0) {
        return false;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // start.exe does not wait for the Unix program: its mark tells when it is done. A command
    // that failed leaves no mark; it is given a minute.
    for (int i = 0; i < 6000 && !fs::exists(mark); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return fs::exists(mark);
}

/// A name between single quotes for /bin/sh.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

class Win32LinksTest : public ::testing::Test {
protected:
    test::TempDir root{"qv97-links"};
    test::TempDir scratch{"qv97-links-made"};
    FileServices files;

    void SetUp() override {
        fs::create_directories(root.path() / "96");
        fs::create_directories(root.path() / "other");
        Write(root.path() / "96" / "11111111.1J6", "this office's client");
        Write(root.path() / "96" / "KEPT.BIN", "this office's client under a second name");
        Write(root.path() / "other" / "12345678.9J6", "another office's client");
    }

    // The links go before the directories: removing a tree through them would remove what
    // they lead to.
    void TearDown() override {
        std::string unixLinks;
        for (const auto& [link, made] : links_) {
            if (made == Made::WineUnixLink) {
                unixLinks += " " + Quoted(UnixNameOf(link));
            } else if (::RemoveDirectoryW(link.wstring().c_str()) == 0) {
                ::DeleteFileW(link.wstring().c_str());
            }
        }
        if (!unixLinks.empty()) {
            EXPECT_TRUE(RunOnUnixSide("rm -f" + unixLinks, Mark()));
        }
    }

    static void Write(const fs::path& path, std::string_view text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    /// Makes `link` a symbolic link to `target` (a directory when `directory`), or fails the
    /// test.
    Made Link(const fs::path& target, const fs::path& link, bool directory = false) {
        const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE |
                            (directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
        Made made = Made::None;
        if (::CreateSymbolicLinkW(link.wstring().c_str(), target.wstring().c_str(), flags) != 0 &&
            (::GetFileAttributesW(link.wstring().c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
            ::GetFileAttributesW(link.wstring().c_str()) != INVALID_FILE_ATTRIBUTES) {
            made = Made::ReparsePoint;
        } else if (RunOnUnixSide("ln -s " + Quoted(UnixNameOf(target)) + " " +
                                     Quoted(UnixNameOf(link)),
                                 Mark())) {
            made = Made::WineUnixLink;
        }
        if (made == Made::None) {
            ADD_FAILURE() << "no link could be made at " << link.string();
        } else {
            links_.emplace_back(link, made);
        }
        return made;
    }

private:
    fs::path Mark() { return scratch.path() / ("done" + std::to_string(++marks_)); }

    std::vector<std::pair<fs::path, Made>> links_;
    int marks_ = 0;
};

TEST_F(Win32LinksTest, AClientFileIsTakenOnlyFromItsOwnDirectory) {
    const fs::path last = root.path() / "96";
    ASSERT_NE(Link(root.path() / "other" / "12345678.9J6", last / "12345678.9J6"), Made::None);
    ASSERT_NE(Link(last / "KEPT.BIN", last / "22222222.2J6"), Made::None);
    ASSERT_NE(Link(last, root.path() / "96link", true), Made::None);
    struct Case {
        fs::path given;
        bool refused;
    };
    const Case cases[] = {
        {last / "12345678.9J6", true},  // another directory's client
        {last / "22222222.2J6", false}, // the client's own file under a second name
        {last / "11111111.1J6", false}, // a file in its own right
        {root.path() / "96link" / "11111111.1J6", false}, // its directory reached through a link
        {root.path() / "96link" / "12345678.9J6", true},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> target = LinkOutOfDirectory(c.given.string());
        EXPECT_EQ(target.has_value(), c.refused) << c.given.string();
        if (target) {
            EXPECT_TRUE(fs::equivalent(*target, root.path() / "other" / "12345678.9J6")) << *target;
        }
    }
    // The name as the host writes it: forward slashes, another case.
    std::string forward = (last / "12345678.9j6").string();
    std::replace(forward.begin(), forward.end(), '\\', '/');
    EXPECT_TRUE(LinkOutOfDirectory(forward).has_value()) << forward;
}

TEST_F(Win32LinksTest, ALinkToADirectoryIsSeenAsALinkAndListedAsWhatItLeadsTo) {
    const fs::path last = root.path() / "96";
    fs::create_directories(root.path() / "other" / "SUB");
    ASSERT_NE(Link(root.path() / "other" / "SUB", last / "TODIR.NOT", true), Made::None);
    os::EntryStatus entry;
    ASSERT_FALSE(os::StatusOf((last / "TODIR.NOT").string(), os::Follow::No, entry).Failed());
    EXPECT_EQ(entry.kind, os::EntryKind::Link);
    ASSERT_FALSE(os::StatusOf((last / "TODIR.NOT").string(), os::Follow::Link, entry).Failed());
    EXPECT_EQ(entry.kind, os::EntryKind::Directory);
    const std::vector<DirEntry> found = files.FindFiles((last / "*.NOT").string());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "TODIR.NOT");
    EXPECT_TRUE(found[0].isDirectory);
    EXPECT_FALSE(found[0].isPlainFile);
}

TEST_F(Win32LinksTest, ANoteIsNeverTakenThroughALink) {
    const fs::path notes = root.path() / "96";
    const Made made = Link(root.path() / "other" / "12345678.9J6", notes / "LINK.NOT");
    ASSERT_NE(made, Made::None);
    if (made == Made::WineUnixLink) {
        GTEST_SKIP() << "Wine shows a Unix link to a file as the file itself, to every call a "
                        "Windows program can make";
    }
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(files.ReadPlainFile((notes / "link.not").string(), 1024, bytes),
              PlainFileRead::NotPlain);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(files.IoResult(), status::kOk);
    const std::vector<DirEntry> found = files.FindFiles((notes / "*.NOT").string());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(found[0].isPlainFile);
}

// A batch's left-over private directory is removed with what is in it, never through a link:
// neither a link that looks like a private directory nor a link inside one takes a preparer's
// files with it.
TEST_F(Win32LinksTest, TheSweepOfPrivateDirectoriesNeverRemovesThroughALink) {
    const fs::path base = root.path() / "temp";
    const fs::path victim = root.path() / "victim";
    fs::create_directories(victim / "inner");
    fs::create_directories(victim / "empty");
    Write(victim / "owner", "a preparer's file named as a mark");
    Write(victim / "inner" / "CLIENT.NOT", "a preparer's note");
    fs::create_directories(base / "qv97batch-left01" / "1");
    Write(base / "qv97batch-left01" / "owner", "");
    Write(base / "qv97batch-left01" / "1" / "CLIENT.NOT", "a note of a killed batch");
    ASSERT_NE(Link(victim, base / "qv97batch-left01" / "2", true), Made::None);
    ASSERT_NE(Link(victim / "empty", base / "qv97batch-left01" / "1" / "3", true), Made::None);
    ASSERT_NE(Link(victim, base / "qv97batch-link01", true), Made::None);

    SweepPrivateDirectories(base.string(), "qv97batch-");

    EXPECT_FALSE(fs::exists(base / "qv97batch-left01" / "1" / "CLIENT.NOT"));
    EXPECT_TRUE(fs::exists(base / "qv97batch-link01"));
    EXPECT_TRUE(fs::exists(victim / "owner"));
    EXPECT_TRUE(fs::exists(victim / "inner" / "CLIENT.NOT"));
    EXPECT_TRUE(fs::is_directory(victim / "empty"));
}

} // namespace
} // namespace qv97::platform
