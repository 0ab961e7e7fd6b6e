/** @file dos_path.cpp DOS names in the host's form, and wildcard matching. */
#include "platform/dos_path.h"

#include "platform/ascii_case.h"

#include <algorithm>

namespace qv97::platform {

namespace {

/// A name split into its name and extension parts at the last dot; a leading dot belongs to
/// the name part.
struct NameParts {
    std::string_view name;
    std::string_view ext;
};

NameParts SplitName(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {name, {}};
    }
    return {name.substr(0, dot), name.substr(dot + 1)};
}

/// One part of a DOS pattern against one part of a name. The pattern walks the name one
/// position at a time as in the fixed-width directory entries of DOS: "?" takes any character
/// or a blank past the end, "*" the rest.
bool MatchPart(std::string_view pattern, std::string_view name) {
    for (const char p : pattern) {
        if (p == '*') {
            return true;
        }
        if (p == '?') {
            if (!name.empty()) {
                name.remove_prefix(1);
            }
            continue;
        }
        if (name.empty() || !SameNoCase(p, name.front())) {
            return false;
        }
        name.remove_prefix(1);
    }
    return name.empty();
}

} // namespace

std::string NormalizePath(std::string_view dosPath) {
    std::string path(dosPath);
    std::replace(path.begin(), path.end(), '\\', '/');
#ifdef _WIN32
    // The two separators that begin a UNC name (\\\\server\\share) stay two.
    const std::size_t kept = path.starts_with("//") ? 1 : 0;
#else
    const std::size_t kept = 0;
#endif
    // A run of separators is one.
    path.erase(std::unique(path.begin() + static_cast<std::ptrdiff_t>(kept), path.end(),
                           [](char a, char b) { return a == '/' && b == '/'; }),
               path.end());
    return path;
}

std::string DirectoryKey(std::string_view dir) {
    while (dir.size() > 1 && dir.back() == '/') {
        dir.remove_suffix(1);
    }
    return dir.empty() ? std::string(".") : std::string(dir);
}

DosPath::DosPath(std::string text) : text_(std::move(text)) {
    std::string_view bare(text_);
    while (bare.size() > 1 && bare.back() == '/') {
        bare.remove_suffix(1);
    }
    bareSize_ = bare.size();
    const auto slash = bare.rfind('/');
    nameStart_ = slash == std::string_view::npos ? 0 : slash + 1;
}

bool DosPath::NamesEntry() const {
    const std::string_view name = Name();
    return !name.empty() && name != "." && name != "..";
}

bool DosPath::HasWildcards() const {
    return Name().find_first_of("?*") != std::string_view::npos;
}

std::string DosPath::DirectoryKey() const {
    return platform::DirectoryKey(Directory());
}

std::string DosPath::WithName(std::string_view name) const {
    std::string path(Directory());
    path += name;
    if (HasTrailingSeparator()) {
        path += '/';
    }
    return path;
}

bool MatchDosWildcard(std::string_view pattern, std::string_view name) {
    const NameParts p = SplitName(pattern);
    const NameParts n = SplitName(name);
    return MatchPart(p.name, n.name) && MatchPart(p.ext, n.ext);
}

bool MatchesPlainName(std::string_view pattern, std::string_view name) {
    if (name.size() == pattern.size()) {
        return EqualNoCase(name, pattern);
    }
    return (name.size() + 1 == pattern.size() || pattern.size() + 1 == name.size()) &&
           MatchDosWildcard(pattern, name);
}

} // namespace qv97::platform
