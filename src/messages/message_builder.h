/** @file message_builder.h Making message files: a readable UTF-8 source of numbered bilingual
 * messages, turned into the 163-byte records of FJ7TEMSG.IFX and back.
 *
 * The source is a sequence of blocks, one per message:
 *
 *     # a comment; blank lines are ignored
 *     [12] type=5
 *     fr=Remplacer le fichier ~ ?{159}Confirmation
 *     en=Replace the file ~ ?{159}Confirmation
 *
 * "[n]" starts message n (1 to 32767); "type=t" gives its ErrorType (0 to 255, 0 when left out).
 * "fr=" and "en=" give its texts, taken as written up to the end of the line (a missing one is
 * empty). A text may hold "{n}" (n a decimal number 0 to 255): the byte n of the file as it is,
 * not converted, so "{159}" is the separator before a message's own caption and "{123}" a
 * literal "{". "^" and "~" are written as themselves. Texts are converted from UTF-8 to the
 * Windows code page and then to the OEM code page of the file, and hold at most 80 bytes there.
 * Numbers may come in any order; a number left out becomes an empty record of type 10, which
 * shows nothing. */
#pragma once

#include "messages/vocabulary.h"
#include "platform/codepage.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv97::messages {

/// One message as a source gives it. The texts are in the Windows code page and may hold "{n}"
/// escapes for raw bytes of the file.
struct MessageSource {
    std::int16_t number = 0;
    std::uint8_t type = 0;
    std::string french;
    std::string english;
};

/// ErrorType of the records that fill the gaps between numbers: shows nothing.
inline constexpr std::uint8_t kEmptyMessageType = 10;

/// The bytes of a message file holding these messages, records 1 to the highest number. Throws
/// std::invalid_argument, naming the message, for a number outside 1..32767, a number given
/// twice or a text longer than 80 bytes.
std::vector<std::uint8_t> BuildMessageFile(const std::vector<MessageSource>& messages,
                                           const platform::CodePage& codepage);

/// Reads a UTF-8 source (format above). Throws std::invalid_argument naming the line of a
/// mistake, and of a character that the Windows code page cannot hold.
std::vector<MessageSource> ParseMessageSource(std::string_view utf8);

/// The source of a message file's bytes, so that building it gives the same bytes again. Empty
/// records of type 10 are left out; bytes that would not come back the same through the code
/// pages are written as "{n}".
std::string FormatMessageSource(std::span<const std::uint8_t> file,
                                const platform::CodePage& codepage);

} // namespace qv97::messages
