/** @file codepage_converter.cpp The tables between two single-byte code pages, built with the
 * system's iconv. */
#include "platform/codepage_converter.h"

#include <cerrno>
#include <iconv.h>
#include <optional>
#include <string>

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
        char out[8];
        const Alone alone = ConvertAlone(byte, out);
        if (!alone.converted || alone.produced != 1) {
            return std::nullopt;
        }
        return static_cast<std::uint8_t>(out[0]);
    }

    /// Whether `byte` alone begins a character of more than one byte: the conversion asks for
    /// the rest of it (EINVAL, an incomplete sequence).
    [[nodiscard]] bool BeginsLongerCharacter(std::uint8_t byte) const {
        char out[8];
        const Alone alone = ConvertAlone(byte, out);
        return !alone.converted && alone.error == EINVAL;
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
    /// What the conversion of one byte alone did.
    struct Alone {
        bool converted = false; ///< the byte was taken whole
        std::size_t produced = 0;
        int error = 0; ///< errno of a failed conversion
    };
    /// Converts `byte` alone, from the initial state, into `out`.
    Alone ConvertAlone(std::uint8_t byte, char (&out)[8]) const {
        if (!Valid()) {
            return {};
        }
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        char in = static_cast<char>(byte);
        char* inPtr = &in;
        char* outPtr = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        const std::size_t rc = ::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
        Alone alone;
        alone.error = errno;
        alone.converted = rc != static_cast<std::size_t>(-1) && inLeft == 0;
        alone.produced = sizeof out - outLeft;
        return alone;
    }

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

} // namespace

bool ConverterAvailable(int toCodePage, int fromCodePage) {
    return Converter(OemName(toCodePage), OemName(fromCodePage)).Valid();
}

bool SingleByteCodePage(int codePage) {
    const Converter toUnicode("UTF-8", OemName(codePage));
    if (!toUnicode.Valid()) {
        return false;
    }
    for (unsigned b = 0; b < 256; ++b) {
        if (toUnicode.BeginsLongerCharacter(static_cast<std::uint8_t>(b))) {
            return false;
        }
    }
    return true;
}

bool BuildConversionTable(int toCodePage, int fromCodePage, std::array<std::uint8_t, 256>& table) {
    return BuildTable(OemName(toCodePage), OemName(fromCodePage), table);
}

} // namespace qv97::platform
