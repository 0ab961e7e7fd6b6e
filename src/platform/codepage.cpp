/** @file codepage.cpp Translation tables between the OEM code page of the data files and
 * Windows-1252, built with the system's converter, and Windows-1252 to UTF-8 for display. */
#include "platform/codepage.h"

#include "platform/codepage_converter.h"
#include "platform/cp850_tables.h"
#include "platform/settings.h"
#include "platform/unicode_code_pages.h"

#include <algorithm>

namespace qv97::platform {

namespace {

/// Unicode code points of Windows-1252 bytes 0x80..0x9F; 0 marks the five bytes the code page
/// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D), which are shown and kept as "?". Every other
/// byte is the code point of the same number.
constexpr std::array<char32_t, 32> kAnsiHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98..9F
};

char32_t AnsiToCodePoint(std::uint8_t byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        const char32_t cp = kAnsiHigh[byte - 0x80];
        return cp == 0 ? U'?' : cp;
    }
    return byte;
}

/// The Windows-1252 byte of a code point, or "?".
char CodePointToAnsi(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<char>(cp);
    }
    for (std::size_t i = 0; i < kAnsiHigh.size(); ++i) {
        if (kAnsiHigh[i] == cp && cp != 0) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

/// Decodes the UTF-8 sequence at the start of `text` and removes it; a malformed or overlong
/// sequence, a surrogate or a value beyond U+10FFFF yields U+FFFD and removes one byte.
char32_t TakeCodePoint(std::string_view& text) {
    const auto lead = static_cast<std::uint8_t>(text.front());
    std::size_t length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        text.remove_prefix(1);
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    }
    bool valid = length != 0 && text.size() >= length;
    for (std::size_t i = 1; valid && i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[i]);
        valid = (next & 0xC0) == 0x80;
        cp = (cp << 6) | (next & 0x3F);
    }
    constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && cp >= kMinimum[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    text.remove_prefix(valid ? length : 1);
    return valid ? cp : U'\uFFFD';
}

} // namespace

CodePage::CodePage(int oemCodePage) : oem_(oemCodePage) {
    if (oem_ == kDefaultOemCodePage) {
        // The default code page is held as data: no converter is loaded for it.
        oemToAnsi_ = kCp850ToAnsi;
        ansiToOem_ = kAnsiToCp850;
        return;
    }
    BuildWithConverter();
}

CodePage CodePage::FromConverter(int oemCodePage) {
    CodePage built(0);
    built.oem_ = oemCodePage;
    built.BuildWithConverter();
    return built;
}

void CodePage::BuildWithConverter() {
    constexpr int kAnsi = 1252;
    if (!BuildConversionTable(kAnsi, oem_, oemToAnsi_) ||
        !BuildConversionTable(oem_, kAnsi, ansiToOem_)) {
        oem_ = kDefaultOemCodePage;
        if (!BuildConversionTable(kAnsi, oem_, oemToAnsi_) ||
            !BuildConversionTable(oem_, kAnsi, ansiToOem_)) {
            // No conversion modules on this system: keep ASCII and mark everything else.
            for (unsigned b = 0; b < 256; ++b) {
                const auto byte = static_cast<std::uint8_t>(b < 128 ? b : '?');
                oemToAnsi_[b] = byte;
                ansiToOem_[b] = byte;
            }
        }
    }
}

std::string CodePage::WhyUnusable(int oemCodePage) {
    if (oemCodePage == kDefaultOemCodePage) {
        return {};
    }
    const std::string multibyte =
        "is a multibyte code page; the suite's texts take one byte a character (a single-byte "
        "code page such as 850 or 437)";
    if (std::find(kUnicodeCodePages.begin(), kUnicodeCodePages.end(), oemCodePage) !=
        kUnicodeCodePages.end()) {
        return multibyte;
    }
    // The tables are built whenever the converters open (BuildConversionTable).
    constexpr int kAnsi = 1252;
    if (!ConverterAvailable(kAnsi, oemCodePage) || !ConverterAvailable(oemCodePage, kAnsi)) {
        return "is not a code page this system can convert";
    }
    return SingleByteCodePage(oemCodePage) ? std::string() : multibyte;
}

std::string SettingsProblem(const Settings& settings, std::span<const Setting> used) {
    if (std::string problem = settings.Problem(used); !problem.empty()) {
        return problem;
    }
    if (std::find(used.begin(), used.end(), Setting::OemCodePage) == used.end()) {
        return {};
    }
    if (const std::string why = CodePage::WhyUnusable(settings.oemCodePage); !why.empty()) {
        return "QV97_OEM_CODEPAGE=" + std::to_string(settings.oemCodePage) + " " + why;
    }
    return {};
}

std::string OemCodePageProblem(const Settings& settings) {
    constexpr std::array kUsed = {Setting::OemCodePage};
    return SettingsProblem(settings, kUsed);
}

OemCodePageChoice ChooseOemCodePage(const Settings& settings) {
    OemCodePageChoice choice;
    choice.problem = OemCodePageProblem(settings);
    if (choice.problem.empty()) {
        choice.codepage.emplace(settings.oemCodePage);
    }
    return choice;
}

std::string CodePage::OemToAnsi(std::string_view text) const {
    std::string out(text);
    for (char& c : out) {
        c = OemToAnsi(c);
    }
    return out;
}

std::string CodePage::AnsiToOem(std::string_view text) const {
    std::string out(text);
    for (char& c : out) {
        c = AnsiToOem(c);
    }
    return out;
}

char CodePage::OemToAnsi(char c) const {
    return static_cast<char>(oemToAnsi_[static_cast<std::uint8_t>(c)]);
}

char CodePage::AnsiToOem(char c) const {
    return static_cast<char>(ansiToOem_[static_cast<std::uint8_t>(c)]);
}

std::string CodePage::AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size() * 2);
    for (const char c : ansi) {
        AppendUtf8(out, AnsiToCodePoint(static_cast<std::uint8_t>(c)));
    }
    return out;
}

std::string CodePage::Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        out.push_back(CodePointToAnsi(TakeCodePoint(utf8)));
    }
    return out;
}

} // namespace qv97::platform
