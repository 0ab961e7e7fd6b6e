/** @file case_variants.cpp The case variants of a file name. */
#include "platform/case_variants.h"

#include "platform/ascii_case.h"

#include <algorithm>

namespace qv97::platform {

int CaseLetters(std::string_view name) {
    return static_cast<int>(std::count_if(name.begin(), name.end(), IsAsciiLetter));
}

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
    // The leftmost letter is the highest bit of the count, and a capital (0) sorts before a
    // small letter (1): counting up gives the variants in byte order.
    const std::size_t count = letters.size();
    std::vector<std::string> variants;
    variants.reserve(std::size_t{1} << count);
    std::string variant(name);
    for (std::size_t mask = 0; mask < (std::size_t{1} << count); ++mask) {
        for (std::size_t j = 0; j < count; ++j) {
            char& c = variant[letters[j]];
            const bool small = (mask >> (count - 1 - j) & 1U) != 0;
            c = small ? ToLowerAscii(c) : ToUpperAscii(c);
        }
        variants.push_back(variant);
    }
    return variants;
}

} // namespace qv97::platform
