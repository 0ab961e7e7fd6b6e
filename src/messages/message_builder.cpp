/** @file message_builder.cpp Building message files from their readable source, and the source
 * back from a file. */
#include "messages/message_builder.h"

#include "messages/message_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <stdexcept>

namespace qv97::messages {

namespace {

/// A "{n}" escape at the start of `text`: its byte and length, or nothing.
bool ParseEscape(std::string_view text, std::uint8_t& byte, std::size_t& length) {
    if (text.size() < 3 || text.front() != '{') {
        return false;
    }
    const auto close = text.find('}');
    // The closing brace at index 2 to 4 allows one to three digits, so "{}" and "{1234}" remain
    // ordinary text.
    if (close == std::string_view::npos || close < 2 || close > 4) {
        return false;
    }
    unsigned value = 0;
    const char* first = text.data() + 1;
    const char* last = text.data() + close;
    const auto [end, ec] = std::from_chars(first, last, value);
    // The digits must fill the braces and fit a byte. "{13}" gives byte 13 and length 4, while
    // "{300}" and "{1x}" are refused, and the caller then copies the brace as a plain character.
    if (ec != std::errc() || end != last || value > 255) {
        return false;
    }
    byte = static_cast<std::uint8_t>(value);
    length = close + 1;
    return true;
}

/// A source text (Windows code page with escapes) as the bytes of the file.
std::string EncodeText(std::string_view text, const platform::CodePage& codepage,
                       std::int16_t number, const char* language) {
    // Ordinary characters gather in a run that is converted to the OEM code page, while escaped
    // bytes go into the result unconverted. For "ab{13}c", "ab" is converted, byte 13 is appended
    // as it is, and "c" is converted after the loop.
    std::string out;
    std::string plain;
    while (!text.empty()) {
        std::uint8_t byte = 0;
        std::size_t length = 0;
        if (ParseEscape(text, byte, length)) {
            // The run has to be flushed before the escaped byte is added, or the byte would land
            // ahead of the text that precedes it.
            out += codepage.AnsiToOem(plain);
            plain.clear();
            out += static_cast<char>(byte);
            text.remove_prefix(length);
        } else {
            plain += text.front();
            text.remove_prefix(1);
        }
    }
    out += codepage.AnsiToOem(plain);
    // Measured on the encoded bytes, so an escape such as "{255}" counts as one byte, not five.
    if (out.size() > MsgLongMax) {
        throw std::invalid_argument("message " + std::to_string(number) + ": the " + language +
                                    " text has " + std::to_string(out.size()) +
                                    " bytes, more than " + std::to_string(MsgLongMax));
    }
    return out;
}

// Lines are split at LF alone, so a source with CR LF endings leaves one CR on each line, which
// would otherwise become part of the message text.
std::string_view StripLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

// An empty line counts as blank as well, which is what lets the parser call front() on every line
// that gets past this test.
bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Parses into a wide integer and checks the range before narrowing; 40000 cast straight to a
// 16-bit number would turn negative. Empty text, trailing characters and values out of range
// return false and leave the output untouched.
template <typename Int>
bool ParseNumber(std::string_view text, Int low, Int high, Int& value) {
    long long parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high) {
        return false;
    }
    value = static_cast<Int>(parsed);
    return true;
}

} // namespace

// A message has no number stored with it: its position in the file is its number, record n
// starting at (n - 1) times the record size. Messages may come in any order, and numbers not given
// are filled with empty records. Numbers 1 and 4 alone yield four records, with 2 and 3 empty. Any
// invalid message throws, so no partial file is returned.
std::vector<std::uint8_t> BuildMessageFile(const std::vector<MessageSource>& messages,
                                           const platform::CodePage& codepage) {
    std::map<std::int16_t, TypErrorRecord> records;
    for (const MessageSource& m : messages) {
        if (m.number < 1) {
            throw std::invalid_argument("message number " + std::to_string(m.number) +
                                        " is outside 1 to 32767");
        }
        TypErrorRecord record;
        record.ErrorType = m.type;
        record.FrenchMessage.Assign(EncodeText(m.french, codepage, m.number, "French"));
        record.EnglishMessage.Assign(EncodeText(m.english, codepage, m.number, "English"));
        if (!records.emplace(m.number, record).second) {
            throw std::invalid_argument("message " + std::to_string(m.number) + " is given twice");
        }
    }
    // The map is sorted by number, so its last key is the highest and fixes the length of the
    // file; no messages give an empty file.
    const std::size_t count =
        records.empty() ? 0 : static_cast<std::size_t>(records.rbegin()->first);
    std::vector<std::uint8_t> bytes(count * sizeof(TypErrorRecord), 0);
    for (std::size_t n = 1; n <= count; ++n) {
        TypErrorRecord record;
        record.ErrorType = kEmptyMessageType;
        if (auto it = records.find(static_cast<std::int16_t>(n)); it != records.end()) {
            record = it->second;
        }
        // The record's memory layout is the file format, so changing a field, its order or the
        // packing of TypErrorRecord changes every file built here.
        std::memcpy(bytes.data() + (n - 1) * sizeof(TypErrorRecord), &record, sizeof record);
    }
    return bytes;
}

namespace {

[[noreturn]] void FailAt(std::size_t lineNumber, const std::string& what) {
    throw std::invalid_argument("line " + std::to_string(lineNumber) + ": " + what);
}

/// The message a line "[n]" or "[n] type=t" begins.
MessageSource ParseMessageHeader(std::string_view line, std::size_t lineNumber) {
    // For "[12] type=3" the bracket is at index 3 and the number is the two characters from index
    // 1. "[]" yields an empty text, which the number parser refuses.
    const auto close = line.find(']');
    MessageSource m;
    if (close == std::string_view::npos ||
        !ParseNumber<std::int16_t>(line.substr(1, close - 1), 1, 32767, m.number)) {
        FailAt(lineNumber, "expected [n] with a message number from 1 to 32767");
    }
    const std::string_view rest = line.substr(close + 1);
    // Blanks around the setting are trimmed, but none are accepted inside it: "type = 3" fails.
    // Without a setting, the type keeps the default of MessageSource.
    const auto first = rest.find_first_not_of(" \t");
    if (first != std::string_view::npos) {
        const std::string_view setting =
            rest.substr(first, rest.find_last_not_of(" \t") - first + 1);
        if (setting.substr(0, 5) != "type=" ||
            !ParseNumber<std::uint8_t>(setting.substr(5), 0, 255, m.type)) {
            FailAt(lineNumber, "expected type=t with t from 0 to 255 after the message number");
        }
    }
    return m;
}

/// A line "fr=..." or "en=..." gives a text of the last message begun.
void ParseMessageText(std::string_view line, std::size_t lineNumber,
                      std::vector<MessageSource>& messages) {
    const bool french = line.substr(0, 3) == "fr=";
    if (!french && line.substr(0, 3) != "en=") {
        FailAt(lineNumber, "expected [n], fr=, en= or a # comment");
    }
    // Tested before back() is used below, which is undefined on an empty vector.
    if (messages.empty()) {
        FailAt(lineNumber, "a text before the first [n]");
    }
    // Everything after the "=" is kept, leading and trailing blanks included. A second "fr=" or
    // "en=" under the same number replaces the first.
    const std::string_view text = line.substr(3);
    std::string ansi = platform::CodePage::Utf8ToAnsi(text);
    // A character the code page lacks shows up as an extra "?" after conversion, so comparing the
    // counts detects it while still allowing question marks typed in the source.
    if (std::count(ansi.begin(), ansi.end(), '?') != std::count(text.begin(), text.end(), '?')) {
        FailAt(lineNumber, "a character that the Windows code page cannot hold");
    }
    (french ? messages.back().french : messages.back().english) = std::move(ansi);
}

} // namespace

// Handles one line at a time, each text line belonging to the latest header. Headers and comments
// must start in the first column. The first malformed line throws, and nothing parsed before it is
// returned.
std::vector<MessageSource> ParseMessageSource(std::string_view utf8) {
    std::vector<MessageSource> messages;
    std::size_t lineNumber = 0;
    while (!utf8.empty()) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the source.
        ++lineNumber;
        const auto end = utf8.find('\n');
        const std::string_view line = StripLineEnd(utf8.substr(0, end));
        // A last line without LF consumes the rest of the input; otherwise the LF goes too, and
        // the loop always advances.
        utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
        if (IsBlank(line) || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            messages.push_back(ParseMessageHeader(line, lineNumber));
        } else {
            ParseMessageText(line, lineNumber, messages);
        }
    }
    return messages;
}

std::string FormatMessageSource(std::span<const std::uint8_t> file,
                                const platform::CodePage& codepage) {
    std::string out;
    const auto text = [&codepage](const PString<80>& oem) {
        std::string line;
        for (const char c : oem.view()) {
            const auto byte = static_cast<unsigned char>(c);
            const char ansi = codepage.OemToAnsi(c);
            // These bytes are written as escapes so that building from the output restores them
            // exactly: control bytes would break the line, "{" could be read as an escape, and a
            // byte that does not survive the trip to the Windows code page and back would change.
            // A "{" therefore appears as "{123}".
            if (byte < 32 || c == kCaptionSeparator || c == '{' || codepage.AnsiToOem(ansi) != c) {
                line += "{" + std::to_string(byte) + "}";
            } else {
                line += platform::CodePage::AnsiToUtf8(std::string_view(&ansi, 1));
            }
        }
        return line;
    };
    const std::size_t count = file.size() / sizeof(TypErrorRecord);
    for (std::size_t n = 1; n <= count; ++n) {
        TypErrorRecord record;
        // Copied out because the span is plain bytes, with no promise of the alignment a record
        // needs.
        std::memcpy(&record, file.data() + (n - 1) * sizeof(TypErrorRecord), sizeof record);
        // Empty records between messages need no entry, since BuildMessageFile fills such gaps
        // with the same empty type.
        if (record.ErrorType == kEmptyMessageType && record.FrenchMessage.empty() &&
            record.EnglishMessage.empty()) {
            continue;
        }
        out += "[" + std::to_string(n) + "] type=" + std::to_string(record.ErrorType) + "\n";
        out += "fr=" + text(record.FrenchMessage) + "\n";
        out += "en=" + text(record.EnglishMessage) + "\n\n";
    }
    if (const std::size_t rest = file.size() % sizeof(TypErrorRecord); rest != 0) {
        // Written as a "#" line, so ParseMessageSource skips it and the output remains valid
        // source.
        out += "# " + std::to_string(rest) + " bytes after the last whole record left out\n";
    }
    return out;
}

} // namespace qv97::messages
