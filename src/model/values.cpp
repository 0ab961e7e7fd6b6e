/** @file values.cpp Conversion of the 6-byte real to and from double. */
#include "model/values.h"

#include <bit>
#include <cmath>

namespace qv97::model {

namespace {
constexpr int kBias = 129;
constexpr int kMantissaBits = 39;
constexpr std::uint64_t kMantissaMask = (std::uint64_t{1} << kMantissaBits) - 1;
constexpr int kDoubleBias = 1023;
constexpr int kDoubleFractionBits = 52;

Real48 Pack(int exponent, std::uint64_t mantissa, bool negative) {
    Real48 r;
    r.bytes[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 0; i < 5; ++i) {
        r.bytes[static_cast<std::size_t>(1 + i)] =
            static_cast<std::uint8_t>((mantissa >> (8 * i)) & 0xFF);
    }
    if (negative) {
        r.bytes[5] |= 0x80;
    }
    return r;
}
} // namespace

Real48 Real48::FromDouble(double value) {
    // NaN has no 48-bit form; the tax tables treat it as an absent amount.
    if (value == 0.0 || std::isnan(value)) {
        return Real48{};
    }
    // The double's own fields: 11 exponent bits biased by 1023 and 52 fraction bits under an
    // implicit leading 1, the same layout as the 6-byte real with a wider exponent and 13 more
    // fraction bits.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const auto doubleExponent = static_cast<int>((bits >> kDoubleFractionBits) & 0x7FF);
    if (doubleExponent == 0x7FF) {
        return Pack(255, kMantissaMask, negative); // an infinity saturates
    }
    if (doubleExponent == 0) {
        return Real48{}; // a subnormal double is far below the smallest 48-bit real
    }
    int exponent = doubleExponent - kDoubleBias + kBias;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << kDoubleFractionBits) - 1);
    // The 13 fraction bits the 6-byte real has no room for round to nearest, ties to even.
    constexpr int kDropped = kDoubleFractionBits - kMantissaBits;
    constexpr std::uint64_t kHalf = std::uint64_t{1} << (kDropped - 1);
    std::uint64_t mantissa = fraction >> kDropped;
    const std::uint64_t rest = fraction & ((std::uint64_t{1} << kDropped) - 1);
    if (rest > kHalf || (rest == kHalf && (mantissa & 1) != 0)) {
        ++mantissa;
    }
    if (mantissa > kMantissaMask) {
        mantissa = 0;
        ++exponent;
    }
    if (exponent <= 0) {
        return Real48{}; // below the smallest 48-bit real
    }
    if (exponent > 255) {
        return Pack(255, kMantissaMask, negative); // saturate at the largest magnitude
    }
    return Pack(exponent, mantissa, negative);
}

double Real48::ToDouble() const {
    if (IsZero()) {
        return 0.0;
    }
    std::uint64_t mantissa = 0;
    for (int i = 4; i >= 0; --i) {
        mantissa = (mantissa << 8) | bytes[static_cast<std::size_t>(1 + i)];
    }
    mantissa &= kMantissaMask;
    // Every 6-byte real is a normal double: its exponent and mantissa move over bit for bit.
    const auto exponent = static_cast<std::uint64_t>(bytes[0] - kBias + kDoubleBias);
    const std::uint64_t sign = (bytes[5] & 0x80) != 0 ? std::uint64_t{1} << 63 : 0;
    return std::bit_cast<double>(sign | (exponent << kDoubleFractionBits) |
                                 (mantissa << (kDoubleFractionBits - kMantissaBits)));
}

} // namespace qv97::model
