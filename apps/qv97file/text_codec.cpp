/** @file text_codec.cpp Lossless Windows-1252 texts in UTF-8 and base64 for the JSON form. */
#include "text_codec.h"

#include "platform/codepage.h"

#include <array>
#include <utility>

namespace qv97::clientjson {

namespace {

using platform::CodePage;

/// The bytes that Windows-1252 leaves undefined; the display conversion shows them as "?".
constexpr bool IsUndefinedAnsi(std::uint8_t b) {
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> kDecodeTable = [] {
    std::array<std::int8_t, 256> t{};
    t.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    }
    return t;
}();

} // namespace

std::string JsonTextFromAnsi(std::string_view ansi) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= ansi.size(); ++i) {
        if (i < ansi.size() && !IsUndefinedAnsi(static_cast<std::uint8_t>(ansi[i]))) {
            continue;
        }
        out += CodePage::AnsiToUtf8(ansi.substr(start, i - start));
        if (i < ansi.size()) {
            out += '\xC2'; // U+0080..U+00BF in UTF-8: C2 followed by the byte itself
            out += ansi[i];
        }
        start = i + 1;
    }
    return out;
}

std::optional<std::string> AnsiFromJsonText(std::string_view utf8) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= utf8.size(); ++i) {
        const bool undefinedByte = i + 1 < utf8.size() && utf8[i] == '\xC2' &&
                                   IsUndefinedAnsi(static_cast<std::uint8_t>(utf8[i + 1]));
        if (i < utf8.size() && !undefinedByte) {
            continue;
        }
        const std::string_view piece = utf8.substr(start, i - start);
        std::string ansi = CodePage::Utf8ToAnsi(piece);
        if (CodePage::AnsiToUtf8(ansi) != piece) {
            return std::nullopt; // a character was replaced by "?"
        }
        out += ansi;
        if (undefinedByte) {
            out += utf8[i + 1];
            ++i;
        }
        start = i + 1;
    }
    return out;
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t v = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) {
            v |= std::uint32_t{bytes[i + 1]} << 8;
        }
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

namespace {

/// The 24 bits of one group of four characters and the number of "=" that pad it (allowed, two
/// at most, only at the end of the last group); nothing for a group that is not base64.
std::optional<std::pair<std::uint32_t, int>> DecodeGroup(std::string_view group, bool last) {
    int padding = 0;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < group.size(); ++k) {
        const char ch = group[k];
        int digit = 0;
        if (ch == '=' && last && k >= 2) {
            ++padding;
        } else if (padding > 0) {
            return std::nullopt; // data after padding
        } else {
            digit = kDecodeTable[static_cast<unsigned char>(ch)];
            if (digit < 0) {
                return std::nullopt;
            }
        }
        v = (v << 6) | static_cast<std::uint32_t>(digit);
    }
    return std::pair{v, padding};
}

} // namespace

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const auto group = DecodeGroup(text.substr(i, 4), i + 4 == text.size());
        if (!group) {
            return std::nullopt;
        }
        const auto [v, padding] = *group;
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (padding < 2) {
            out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        }
        if (padding < 1) {
            out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        }
        // Bits that a padded group leaves unused must be zero, so every text has one reading.
        if ((padding == 1 && (v & 0xFF) != 0) || (padding == 2 && (v & 0xFFFF) != 0)) {
            return std::nullopt;
        }
    }
    return out;
}

} // namespace qv97::clientjson
