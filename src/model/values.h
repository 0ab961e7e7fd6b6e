/** @file values.h The value encodings of client data: the 6-byte real and the length-prefixed
 * string, held in memory exactly as they lie in a client file. */
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qv97::model {

/// A 48-bit real as the suite stores every amount, date and code. The six bytes are kept as read,
/// so a value copied from one table to another is copied bit for bit; arithmetic goes through
/// double. Byte 0 is the exponent biased by 129 (0 means zero whatever the other bytes hold),
/// bytes 1..5 the 39-bit mantissa with an implicit leading 1 (byte 1 least significant) and the
/// top bit of byte 5 the sign.
struct Real48 {
    std::array<std::uint8_t, 6> bytes{};

    static Real48 FromDouble(double value);
    [[nodiscard]] double ToDouble() const;

    [[nodiscard]] constexpr bool IsZero() const { return bytes[0] == 0; }
    [[nodiscard]] constexpr bool SameBytes(const Real48& other) const {
        return bytes == other.bytes;
    }

    /// Numeric comparison: every zero encoding equals every other one.
    friend bool operator==(const Real48& a, const Real48& b) {
        if (a.IsZero() || b.IsZero()) {
            return a.IsZero() && b.IsZero();
        }
        return a.bytes == b.bytes;
    }
};
static_assert(sizeof(Real48) == 6 && alignof(Real48) == 1);

/// An amount to the nearest whole number, halves away from zero (2.5 is 3, -2.5 is -3), the sign
/// of a zero kept. Written with the processor's conversion to an integer, which truncates, so the
/// programs need no mathematics library at start-up; a double of 2^52 or more is whole already.
inline double NearestWhole(double value) {
    if (!(std::fabs(value) < 0x1p52)) {
        return value; // whole already, or an infinity or NaN
    }
    const auto whole = static_cast<double>(static_cast<std::int64_t>(value));
    // value - whole is exact below 2^52: the fraction alone.
    const double rounded =
        std::fabs(value - whole) >= 0.5 ? whole + std::copysign(1.0, value) : whole;
    return std::copysign(rounded, value);
}

/// The whole part of an amount, towards zero (2.9 is 2, -2.9 is -2), the sign of a zero kept.
inline double WholePartOf(double value) {
    if (!(std::fabs(value) < 0x1p52)) {
        return value;
    }
    return std::copysign(static_cast<double>(static_cast<std::int64_t>(value)), value);
}

/// Stands in a file for an explicitly stored zero (about 1.0E-19); it is read back as 0.
inline constexpr Real48 TransZero{{0x41, 0xB7, 0x7D, 0x4A, 0x1E, 0x6C}};

/// string[n]: a length byte and n character bytes. Bytes past the length are not significant; a
/// length byte above n (a damaged file) is read as n.
template <std::size_t Capacity>
struct PString {
    static_assert(Capacity <= 255);
    std::uint8_t len = 0;
    std::array<char, Capacity> chars{};

    static constexpr std::size_t capacity = Capacity;

    PString() = default;
    PString(std::string_view text) { Assign(text); } // NOLINT(google-explicit-constructor)

    [[nodiscard]] std::size_t size() const { return std::min<std::size_t>(len, Capacity); }
    [[nodiscard]] bool empty() const { return size() == 0; }
    [[nodiscard]] std::string_view view() const { return {chars.data(), size()}; }
    [[nodiscard]] std::string str() const { return std::string(view()); }

    /// Takes at most Capacity characters of text; the bytes past it keep what they held.
    void Assign(std::string_view text) {
        const std::size_t n = std::min(text.size(), Capacity);
        if (n > 0) {
            std::memcpy(chars.data(), text.data(), n);
        }
        len = static_cast<std::uint8_t>(n);
    }
    /// The cleared form: length 0 followed by blanks.
    void Clear() {
        len = 0;
        chars.fill(' ');
    }

    friend bool operator==(const PString& a, const PString& b) { return a.view() == b.view(); }
    friend bool operator==(const PString& a, std::string_view b) { return a.view() == b; }
};
static_assert(sizeof(PString<32>) == 33 && alignof(PString<32>) == 1);
static_assert(sizeof(PString<9>) == 10);

/// A text value of the alphanumeric tables: at most 32 characters.
using TypAlpha = PString<32>;

} // namespace qv97::model
