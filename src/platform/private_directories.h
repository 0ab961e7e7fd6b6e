/** @file private_directories.h What the back ends share of the batches' private directories:
 * the mark in one, and the names of those under a folder. */
#pragma once

#include "platform/os/directories.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv97::platform {

/// The mark a batch puts in its private directory once it holds the directory's lock.
inline constexpr const char* kOwnerMark = "owner";
/// The characters after the prefix that make a private directory's name unique.
inline constexpr std::size_t kPrivateSuffixLength = 6;

/// The names under `base` that may be private directories (or the files of a batch's outputs
/// while it writes them): `prefix` and six letters or digits. Nothing when `base` cannot be
/// read.
inline std::vector<std::string> PrivateDirectoryNames(const std::string& base,
                                                      std::string_view prefix) {
    std::vector<std::string> names;
    os::Directory dir;
    if (os::OpenForListing(base, dir).Failed() || os::ReadNames(dir, names).Failed()) {
        return {};
    }
    std::erase_if(names, [&](const std::string& name) {
        return name.size() != prefix.size() + kPrivateSuffixLength || !name.starts_with(prefix) ||
               !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                            [](char c) {
                                return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                                       (c >= 'a' && c <= 'z');
                            });
    });
    return names;
}

} // namespace qv97::platform
