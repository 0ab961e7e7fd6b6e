/** @file case_variants.h The ways of writing a file name that differ only in the case of its
 * letters: a name is found in a directory of thousands of entries, without regard to case, by
 * looking each of them up instead of reading the whole directory. */
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv97::platform {

/// The ASCII letters of `name`: the characters whose case a look-up without regard to case
/// ignores.
int CaseLetters(std::string_view name);

/// Every way of writing `name` with each ASCII letter in either case (2^letters names, `name`
/// itself among them), in byte order; nothing when `name` has more than `maxLetters` letters.
std::optional<std::vector<std::string>> CaseVariants(std::string_view name, int maxLetters);

/// Whether looking up the case variants of a name of `letters` letters costs less than reading a
/// directory of `directoryBytes` bytes (its size as the file system gives it). A directory of
/// one or two blocks is read: that costs no more than a few look-ups, and its listing then serves
/// the run's other names too. A bigger one (a few hundred client files and more) costs several
/// times the 64 look-ups of a name of six letters.
constexpr bool CheaperToLookUpVariants(int letters, long long directoryBytes) {
    constexpr int kMaxLetters = 6;
    constexpr long long kAlwaysRead = 8192;
    return letters <= kMaxLetters && directoryBytes > kAlwaysRead;
}

} // namespace qv97::platform
