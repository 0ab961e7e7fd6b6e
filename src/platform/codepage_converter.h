/** @file codepage_converter.h The system's converter between two single-byte code pages, from
 * which the tables of a code page the program does not hold as data are built. */
#pragma once

#include <array>
#include <cstdint>

namespace qv97::platform {

/// The table from code page `fromCodePage` to `toCodePage` (numbers: 850, 1252, ...): bytes 0..127
/// stay as they are; a byte above them becomes its counterpart, else the one-byte look-alike the
/// system's converter offers, else "?"; a byte the source code page leaves undefined (five of
/// Windows-1252's) becomes "?". False when the system cannot convert between the two at all.
bool BuildConversionTable(int toCodePage, int fromCodePage, std::array<std::uint8_t, 256>& table);
/// Whether the system's converter converts from code page `fromCodePage` to `toCodePage`.
bool ConverterAvailable(int toCodePage, int fromCodePage);
/// Whether the system's converter reads every byte of code page `codePage` as one character of
/// its own: false for a code page whose characters may take two bytes or more (932, 936, 949,
/// 950, 1361, ...), which the tables of one byte for one byte cannot hold.
bool SingleByteCodePage(int codePage);

} // namespace qv97::platform
