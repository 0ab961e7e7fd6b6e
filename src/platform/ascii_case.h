/** @file ascii_case.h The case of letters as the suite's names know it: ASCII letters only, so
 * that a name compares the same whatever the code page of the person who typed it. Every
 * comparison or folding of names without regard to case goes through here. */
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace qv97::platform {

constexpr bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr char ToUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char ToLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Whether two characters are the same letter, or the same other character.
constexpr bool SameNoCase(char a, char b) {
    return ToUpperAscii(a) == ToUpperAscii(b);
}

/// Whether two names are equal without regard to the case of their ASCII letters.
constexpr bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameNoCase);
}

/// `name` with its ASCII letters in capitals: the key under which names that differ only by
/// case are one.
inline std::string FoldedName(std::string_view name) {
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), ToUpperAscii);
    return folded;
}

} // namespace qv97::platform
