/** @file dos_path.h A name of the suite, written the DOS way, as a value: its directory, its last
 * name and whether a separator ends it, in the host's form. Wildcard matching of one name. */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv97::platform {

/// A DOS name with "\" or "/" separators in the host's form: "/" only, a run of separators made
/// one (a trailing separator is kept); a drive letter is kept as a plain component.
std::string NormalizePath(std::string_view dosPath);

/// The key of a directory: its path without a final separator, "." for the current directory.
std::string DirectoryKey(std::string_view dir);

/// A path split at its last separator. "a/b/NAME.EXT" is the directory "a/b/" and the name
/// "NAME.EXT"; "a/b/" is the directory "a/" and the name "b" with a trailing separator; a bare
/// name has an empty directory, "/" the directory "/" and no name.
class DosPath {
public:
    /// A name of the suite: normalised first (NormalizePath).
    static DosPath FromDos(std::string_view dosPath) { return DosPath(NormalizePath(dosPath)); }
    /// A path already in the host's form (a name found on disk may hold a "\" of its own).
    static DosPath FromHost(std::string hostPath) { return DosPath(std::move(hostPath)); }

    /// The whole path in the host's form.
    [[nodiscard]] const std::string& Text() const { return text_; }
    [[nodiscard]] bool Empty() const { return text_.empty(); }
    [[nodiscard]] bool HasTrailingSeparator() const { return bareSize_ < text_.size(); }
    /// The path without its trailing separator ("/" stays "/").
    [[nodiscard]] std::string_view Bare() const {
        return std::string_view(text_).substr(0, bareSize_);
    }
    /// Everything up to and with the last separator before the name; empty for a bare name.
    [[nodiscard]] std::string_view Directory() const {
        return std::string_view(text_).substr(0, nameStart_);
    }
    /// The last name, without the separator after it.
    [[nodiscard]] std::string_view Name() const {
        return std::string_view(text_).substr(nameStart_, bareSize_ - nameStart_);
    }
    /// Whether the last name names an entry of the directory: not empty, not "." or "..".
    [[nodiscard]] bool NamesEntry() const;
    /// Whether the last name holds a wildcard ("?" or "*").
    [[nodiscard]] bool HasWildcards() const;
    /// The key of the directory of the last name (DirectoryKey of Directory()).
    [[nodiscard]] std::string DirectoryKey() const;
    /// The same path with `name` as its last name (its trailing separator kept).
    [[nodiscard]] std::string WithName(std::string_view name) const;

private:
    explicit DosPath(std::string text);

    std::string text_;
    std::size_t bareSize_ = 0;
    std::size_t nameStart_ = 0;
};

/// DOS wildcard match of one name: the pattern and the name are each split into a name part and
/// an extension part at their last dot (a leading dot belongs to the name part, so ".x" is a name
/// without extension; a name without a dot has an empty extension), and the parts are matched
/// separately. "?" matches one character, or nothing once the part of the name is used up (so
/// "????????" matches one to eight characters); "*" matches the rest of its part, whatever its
/// length, and what follows "*" in that part of the pattern is ignored; other characters
/// compare without case (ASCII). A pattern without a dot matches only names without extension
/// ("*" is "*." as on DOS); "*.*" matches every name. Names longer than 8.3 on disk match only
/// where the pattern reaches: "????????.NOT" does not match "ABCDEFGHI.NOT", "*.NOT" does.
bool MatchDosWildcard(std::string_view pattern, std::string_view name);

/// MatchDosWildcard for a pattern without wildcards, which matches only the names equal to it
/// without regard to case and those that differ from it by a final dot alone.
bool MatchesPlainName(std::string_view pattern, std::string_view name);

} // namespace qv97::platform
