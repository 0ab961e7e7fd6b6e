/** @file profile.h Values of an initialisation (profile) file: "[section]" headers and "key=value"
 * lines, as the suite's tavrel7.ini holds them. */
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qv97::platform {

/// On Windows: the value of `key` in `section` of the initialisation file named `dosPath`, as
/// GetPrivateProfileStringW reads it, cut to `maxLength` characters. Sections and keys are found
/// without regard to the case of their letters, and the first occurrence of the key wins.
/// Nothing when the file cannot be read; an empty value when it has no such key. Read at every
/// call. (The Linux build parses the bytes it reads with inih.)
std::optional<std::string> ReadProfileString(std::string_view dosPath, std::string_view section,
                                             std::string_view key, std::size_t maxLength);

} // namespace qv97::platform
