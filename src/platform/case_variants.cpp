/** @file case_variants.cpp The case variants of a file name. */
#include "platform/case_variants.h"

#include <algorithm>

namespace qv97::platform {

namespace {
bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
} // namespace

std::optional<std::vector<std::string>> CaseVariants(std::string_view name, int maxLetters) {
    std::vector<std::size_t> letters;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (IsAsciiLetter(name[i])) {
            letters.push_back(i);
        }
    }
    if (letters.size() > static_cast<std::size_t>(std::max(maxLetters, 0))) {
        return std::nullopt;
    }
    std::vector<std::string> variants;
    variants.reserve(std::size_t{1} << letters.size());
    for (std::size_t mask = 0; mask < (std::size_t{1} << letters.size()); ++mask) {
        std::string variant(name);
        for (std::size_t bit = 0; bit < letters.size(); ++bit) {
            char& c = variant[letters[bit]];
            const bool upper = (mask >> bit & 1U) == 0;
            if (upper && c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            } else if (!upper && c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        variants.push_back(std::move(variant));
    }
    std::sort(variants.begin(), variants.end());
    return variants;
}

} // namespace qv97::platform
