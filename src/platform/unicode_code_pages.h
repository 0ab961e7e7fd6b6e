/** @file unicode_code_pages.h The code page numbers of the Unicode forms: their characters take
 * two bytes or more, whatever a system's converter knows of them. */
#pragma once

#include <array>

namespace qv97::platform {

/// UTF-16 (1200 little-endian, 1201 big-endian), UTF-32 (12000, 12001), UTF-7 (65000) and
/// UTF-8 (65001).
inline constexpr std::array<int, 6> kUnicodeCodePages = {1200, 1201, 12000, 12001, 65000, 65001};

} // namespace qv97::platform
