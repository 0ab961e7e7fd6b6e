/** @file statement_tables.h What the federal rules read of the five business statement forms
 * beyond the shared statement table: the keyed slots from which last year's amounts of forms 19
 * and 78 are taken back, and how many pages name a T1139 column. */
#pragma once

#include "conversion/context/vocabulary.h"
#include "conversion/toolkit/statement_slots.h"
#include "model/client_model.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace qv97::conversion::federal {

/// One keyed slot of a statement page: the key naming a property (or a class of it) and the
/// value slot holding its amount.
struct KeyedSlot {
    std::int16_t key;
    std::int16_t value;
};

// Columns: {key, value}: the page slot of the key, the page slot of its amount. Rows in the
// order a key is looked for.
// clang-format off
inline constexpr KeyedSlot PosA[] = {
    {115, 118},
    {125, 128},
    {135, 138},
    {145, 148},
    {155, 158},
    {165, 168},
    {175, 178},
    {221, 224},
    {231, 234},
    {241, 244},
    {251, 254},
};
// clang-format on

inline constexpr std::size_t kKeyedSlots = 11;
/// Pages of a statement form whose T1139 column is recorded.
inline constexpr std::size_t kRecordedStatementPages = 4;

static_assert(std::size(PosA) == kKeyedSlots);

namespace detail {
constexpr bool IsPageSlot(std::int16_t slot) {
    return slot >= 1 && slot <= kPageNumeric;
}
/// Each value slot lies three after its key, and no slot is named twice.
constexpr bool KeyedSlotsAreSound() {
    for (std::size_t i = 0; i < kKeyedSlots; ++i) {
        if (!IsPageSlot(PosA[i].key) || PosA[i].value != PosA[i].key + 3) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (PosA[j].key == PosA[i].key) {
                return false;
            }
        }
    }
    return true;
}
} // namespace detail

static_assert(detail::KeyedSlotsAreSound());

/// The page slots of a T1139 that ConvT1139 reports to the pages of its statement: each is the
/// first of a column, one column per statement page (slot + column - 1). The amount is the sum of
/// two slots, the reserve of two, the income one.
struct T1139Slots {
    std::int16_t amount;
    std::int16_t amountToo;
    std::int16_t reserve;
    std::int16_t reserveToo;
    std::int16_t income;
};
inline constexpr T1139Slots kT1139Slots{129, 194, 84, 96, 47};

/// The page slots of last year's form 220 whose amounts tell whether the form held any (field
/// 4753): one slot alone and two runs of four.
struct Form220Slots {
    std::int16_t single;
    std::int16_t firstRun;
    std::int16_t secondRun;
    std::int16_t runLength;
};
inline constexpr Form220Slots kForm220Slots{29, 47, 96, 4};

} // namespace qv97::conversion::federal
