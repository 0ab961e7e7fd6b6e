/** @file text_codec.h The texts of a client file as the JSON form carries them: Windows-1252 to
 * UTF-8 without loss, and note bytes in base64. */
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv97::clientjson {

/// A Windows-1252 text as UTF-8. Every byte value comes through: the five bytes that Windows-1252
/// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters U+0081 etc.,
/// so that AnsiFromJsonText gives the same bytes back.
std::string JsonTextFromAnsi(std::string_view ansi);
/// The Windows-1252 bytes of a UTF-8 text; nothing when the text holds a character that
/// Windows-1252 lacks.
std::optional<std::string> AnsiFromJsonText(std::string_view utf8);

/// Standard base64 with "=" padding.
std::string Base64Encode(std::span<const std::uint8_t> bytes);
/// The bytes of a standard base64 text (padding required, no blanks); nothing when malformed.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

} // namespace qv97::clientjson
