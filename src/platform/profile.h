/** @file profile.h Values of an initialisation (profile) file: "[section]" headers and "key=value"
 * lines, as the suite's tavrel7.ini holds them. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qv97::platform {

/// The value of `key` in `section` of the initialisation file named `dosPath`, whose bytes
/// `bytes` were just read whole (and found to be a regular file), cut to `maxLength` characters.
/// Sections and keys are found without regard to the case of their letters, and the first
/// occurrence of the key wins. Nothing when the file has no such key (on Windows, an empty
/// value then). Windows reads the file itself at every call, with GetPrivateProfileStringW; the
/// Linux build parses `bytes` with inih.
std::optional<std::string> ReadProfileString(std::string_view dosPath,
                                             std::span<const std::uint8_t> bytes,
                                             std::string_view section, std::string_view key,
                                             std::size_t maxLength);

} // namespace qv97::platform
