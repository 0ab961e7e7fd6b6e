/** @file scrambling.h The scrambled form of text values and of the password in client files,
 * and the drawing of a file's scrambling code. */
#pragma once

#include "clientstore/vocabulary.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qv97::store {

/// True for the client numbers of model clients ("MODEL1" or "MODEL2" anywhere in the number),
/// whose values are never scrambled.
bool IsModelClientNumber(std::string_view NoClient);

/// Scrambles a text value (cut to 32 characters) with the file's code: each character is
/// replaced by ((c xor code) + code) mod 256. Unchanged for code 0 and for model clients.
std::string CoderAlpha(std::string_view StrForCoding, std::uint8_t RandCode,
                       std::string_view NoClient);
/// The exact inverse of CoderAlpha for the same code.
std::string DecoderAlpha(std::string_view StrForDecoding, std::uint8_t RandCode,
                         std::string_view NoClient);

/// The password's form in the file: each character xor 0x1F, an operation that is its own
/// inverse, so the same call scrambles and unscrambles.
std::string EncryptDecryptPswd(std::string_view MotPasse);

/// Draws a scrambling code in 1..255 from a generator seeded from the system clock; never the
/// code `previous`, so that every save of a file scrambles differently from the last one, and
/// only a code that changes every letter and digit, so that no name stays readable in the file.
std::uint8_t Rand(std::uint8_t previous);

} // namespace qv97::store
