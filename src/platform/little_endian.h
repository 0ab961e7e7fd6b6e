/** @file little_endian.h Whole numbers read from and written to little-endian bytes, the byte
 * order of every number in the suite's files. */
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace qv97::platform {

/// A whole number type stored in files: an integer type other than bool.
template <typename T>
concept StoredInteger = std::integral<T> && !std::same_as<T, bool>;

/// The number held in exactly sizeof(T) bytes, least significant byte first.
template <StoredInteger T>
[[nodiscard]] constexpr T ReadLE(std::span<const std::uint8_t, sizeof(T)> bytes) {
    using Bits = std::make_unsigned_t<T>;
    Bits bits = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) {
        bits = static_cast<Bits>(static_cast<Bits>(bits << 8U) | bytes[i]);
    }
    return static_cast<T>(bits);
}

/// Stores the number in exactly sizeof(T) bytes, least significant byte first.
template <StoredInteger T>
constexpr void WriteLE(std::span<std::uint8_t, sizeof(T)> bytes, T value) {
    using Bits = std::make_unsigned_t<T>;
    auto bits = static_cast<Bits>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<std::uint8_t>(bits & 0xFFU);
        bits = static_cast<Bits>(bits >> 8U);
    }
}

} // namespace qv97::platform
