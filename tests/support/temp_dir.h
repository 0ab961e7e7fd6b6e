/** @file temp_dir.h A fresh temporary directory per test, removed with all it holds. */
#pragma once

#include "platform/system.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace qv97::test {

/// Makes a fresh, uniquely named directory under the system's temporary directory and removes it
/// with its contents when it goes out of scope. A directory that cannot be made throws
/// std::filesystem::filesystem_error, so the test stops instead of writing somewhere else.
class TempDir {
public:
    /// Names the directory `<prefix>-XXXXXX`, the X replaced by a unique suffix.
    explicit TempDir(std::string_view prefix) {
        const std::string base = std::filesystem::temp_directory_path().string();
        const std::string made = platform::MakePrivateDirectory(base, std::string(prefix) + "-");
        if (made.empty()) {
            throw std::filesystem::filesystem_error(
                "cannot make a temporary directory", base + "/" + std::string(prefix),
                std::error_code(errno, std::generic_category()));
        }
        path_ = made;
    }

    /// Gives the owner full rights back on everything below, since tests take rights away to
    /// provoke errors, then removes the tree; a failure here must not fail the test.
    ~TempDir() {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        std::error_code walk;
        for (fs::recursive_directory_iterator it(
                 path_, fs::directory_options::skip_permission_denied, walk);
             !walk && it != fs::recursive_directory_iterator(); it.increment(walk)) {
            // Set before the iterator steps into the directory; links are left alone.
            if (!it->is_symlink(ignored)) {
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            }
        }
        fs::remove_all(path_, ignored);
    }

    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace qv97::test
