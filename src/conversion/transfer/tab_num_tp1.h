/** @file tab_num_tp1.h The Quebec numeric conversion table: the numeric fields of last year's
 * Quebec return that the generic transfer carries, and their fields this year. */
#pragma once

#include "conversion/context/vocabulary.h"
#include "conversion/toolkit/pair_table.h"
#include "model/client_model.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace qv97::conversion {

inline constexpr std::size_t NbDonneNumTP1 = 5;

// Columns: {TabLastYear, TabCurrentYear}: last year's field number, this year's field number.
// Each group holds the fields of one form and ends with its marker row {kMarker, form}; the
// rows are in the order the transfer walks them.
// clang-format off
inline constexpr TypPair TabNumTP1[] = {
    // form 119
    {3156, 3156},
    {3166, 3161},
    {3167, 3162},
    {3169, 3164},
    {kMarker,  119},
};
// clang-format on

static_assert(std::size(TabNumTP1) == NbDonneNumTP1);
static_assert(CountMarkers(TabNumTP1) == 1);
static_assert(IsWellFormed(TabNumTP1, kNumericFields));
static_assert(HasNoRepeats(TabNumTP1));

} // namespace qv97::conversion
