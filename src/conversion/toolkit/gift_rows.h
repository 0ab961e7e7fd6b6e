/** @file gift_rows.h The page of the couple's charitable gifts (form 182, one page both persons
 * share): the rows the carry-forward keeps, each with its name in text slot i and its amount in
 * numeric slot kGiftAmountSlot + i. The federal rules close the rows up; the facts of a file read
 * their amounts. */
#pragma once

#include "conversion/context/vocabulary.h"

#include <cstdint>

namespace qv97::conversion {

inline constexpr std::uint8_t kGiftsForm = 182;
inline constexpr int kFirstGiftRow = 19;
inline constexpr int kLastGiftRow = 50;
inline constexpr int kGiftAmountSlot = 99; ///< the amount of row i is in slot 99 + i

} // namespace qv97::conversion
