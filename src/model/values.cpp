/** @file values.cpp Conversion of the 6-byte real to and from double. */
#include "model/values.h"

#include <cmath>

namespace qv97::model {

namespace {
constexpr int kBias = 129;
constexpr int kMantissaBits = 39;
constexpr std::uint64_t kMantissaMask = (std::uint64_t{1} << kMantissaBits) - 1;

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
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (std::isinf(magnitude)) {
        return Pack(255, kMantissaMask, negative);
    }
    int exp2 = 0;
    const double fraction = std::frexp(magnitude, &exp2); // magnitude = fraction * 2^exp2
    // 1 <= 2*fraction < 2, so the stored exponent is exp2 - 1 + bias.
    int exponent = exp2 - 1 + kBias;
    const double scaled = std::ldexp(2.0 * fraction - 1.0, kMantissaBits);
    auto mantissa = static_cast<std::uint64_t>(std::nearbyint(scaled)); // to nearest, ties to even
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
    const bool negative = (bytes[5] & 0x80) != 0;
    const double magnitude =
        std::ldexp(1.0 + std::ldexp(static_cast<double>(mantissa), -kMantissaBits),
                   static_cast<int>(bytes[0]) - kBias);
    return negative ? -magnitude : magnitude;
}

} // namespace qv97::model
