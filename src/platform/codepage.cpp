/** @file codepage.cpp Translation tables between the OEM code page of the data files and
 * Windows-1252, built with the system's iconv, and Windows-1252 to UTF-8 for display. */
#include "platform/codepage.h"

#include "platform/cp850_tables.h"
#include "platform/settings.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <iconv.h>
#include <optional>

namespace qv97::platform {

namespace {

/// One iconv conversion, closed when it goes out of scope.
class Converter {
public:
    Converter(const std::string& to, const std::string& from)
        : cd_(::iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (Valid()) {
            ::iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    [[nodiscard]] bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    /// The single byte that `byte` becomes, or nothing when it has no one-byte counterpart.
    std::optional<std::uint8_t> Convert(std::uint8_t byte) const {
        if (!Valid()) {
            return std::nullopt;
        }
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        char in = static_cast<char>(byte);
        char out[8];
        char* inPtr = &in;
        char* outPtr = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        const std::size_t rc = ::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
        if (rc == static_cast<std::size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 1) {
            return std::nullopt;
        }
        return static_cast<std::uint8_t>(out[0]);
    }

    /// Whether a letter converted alone comes out at once. A conversion that holds a letter back
    /// until it sees whether a combining accent follows (CP1258) gives nothing for it alone:
    /// its bytes must be converted one by one, each alone, as ConvertRuns cannot tell which
    /// output belongs to which byte.
    [[nodiscard]] bool ConvertsAtOnce() const {
        const std::optional<std::uint8_t> letter = Convert('A');
        return letter.has_value();
    }

    /// Converts the bytes of `in` in as few calls as it can, for a conversion that ConvertsAtOnce.
    /// A byte whose result is settled gets `known`: `out` holds the byte it became, or nothing
    /// when it has no counterpart (the call stopped at it as invalid). The bytes of a run that
    /// did not come out one byte for one byte are left unknown, for Convert.
    template <std::size_t N>
    void ConvertRuns(const std::array<char, N>& in, std::array<std::optional<std::uint8_t>, N>& out,
                     std::array<bool, N>& known) const {
        std::array<char, N> source = in; // iconv's input is not const
        std::size_t at = 0;
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        while (Valid() && at < N) {
            char* inPtr = source.data() + at;
            std::size_t inLeft = N - at;
            std::array<char, N> converted{};
            char* outPtr = converted.data();
            std::size_t outLeft = converted.size();
            const std::size_t rc = ::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            const int err = errno;
            const std::size_t taken = (N - at) - inLeft;
            if (taken == converted.size() - outLeft) {
                for (std::size_t i = 0; i < taken; ++i) {
                    out[at + i] = static_cast<std::uint8_t>(converted[i]);
                    known[at + i] = true;
                }
            }
            at += taken;
            if (rc == static_cast<std::size_t>(-1)) {
                // The byte the call stopped at: invalid in this conversion, or left unknown.
                known[at] = err == EILSEQ;
                ++at;
            }
        }
    }

private:
    iconv_t cd_;
};

/// The table from one single-byte character set to another: bytes 0..127 stay as they are; a
/// byte above them becomes its counterpart, else the one-byte look-alike that iconv's
/// transliteration offers, else "?". Returns false when the system cannot convert between the
/// two at all.
bool BuildTable(const std::string& to, const std::string& from,
                std::array<std::uint8_t, 256>& table) {
    const Converter exact(to, from);
    if (!exact.Valid()) {
        return false;
    }
    const Converter lookAlike(to + "//TRANSLIT", from);
    // The upper half in one go; the bytes that did not come out alone one at a time.
    constexpr std::size_t kHigh = 128;
    std::array<char, kHigh> upper{};
    for (std::size_t i = 0; i < kHigh; ++i) {
        upper[i] = static_cast<char>(kHigh + i);
    }
    std::array<std::optional<std::uint8_t>, kHigh> mapped{};
    std::array<bool, kHigh> known{};
    if (exact.ConvertsAtOnce()) {
        exact.ConvertRuns(upper, mapped, known);
    }
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        if (b < kHigh) {
            table[b] = byte;
            continue;
        }
        auto one = known[b - kHigh] ? mapped[b - kHigh] : exact.Convert(byte);
        if (!one) {
            one = lookAlike.Convert(byte);
        }
        table[b] = one.value_or(static_cast<std::uint8_t>('?'));
    }
    return true;
}

std::string OemName(int codePage) {
    return "CP" + std::to_string(codePage);
}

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
    if (!BuildTable("CP1252", OemName(oem_), oemToAnsi_) ||
        !BuildTable(OemName(oem_), "CP1252", ansiToOem_)) {
        oem_ = kDefaultOemCodePage;
        if (!BuildTable("CP1252", OemName(oem_), oemToAnsi_) ||
            !BuildTable(OemName(oem_), "CP1252", ansiToOem_)) {
            // No conversion modules on this system: keep ASCII and mark everything else.
            for (unsigned b = 0; b < 256; ++b) {
                const auto byte = static_cast<std::uint8_t>(b < 128 ? b : '?');
                oemToAnsi_[b] = byte;
                ansiToOem_[b] = byte;
            }
        }
    }
}

bool CodePage::Converts(int oemCodePage) {
    if (oemCodePage == kDefaultOemCodePage) {
        return true;
    }
    // The tables are built whenever the converters open (BuildTable).
    const Converter toAnsi("CP1252", OemName(oemCodePage));
    const Converter toOem(OemName(oemCodePage), "CP1252");
    return toAnsi.Valid() && toOem.Valid();
}

std::string OemCodePageProblem(const Settings& settings) {
    if (!settings.invalidOemCodePage.empty()) {
        return "QV97_OEM_CODEPAGE=" + settings.invalidOemCodePage +
               " is not a code page number (1 to 65535)";
    }
    if (!CodePage::Converts(settings.oemCodePage)) {
        return "QV97_OEM_CODEPAGE=" + std::to_string(settings.oemCodePage) +
               " is not a code page this system can convert";
    }
    return {};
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
