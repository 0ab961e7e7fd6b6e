/** @file exception_t1_tables.h The codes and field lists of the federal special rules of one
 * person: the choice of field 625, the recoding of the marital status, the dates moved on one
 * year and the fields carried or dropped together. */
#pragma once

#include "conversion/context/vocabulary.h"
#include "model/client_model.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv97::conversion::federal {

/// A code and the field, or the new code, it stands for.
struct CodeRow {
    std::int16_t from;
    std::int16_t to;
};

// Columns: {from, to}: last year's code in field 625, this year's field that is set to 1 for
// it. Any other code sets none.
// clang-format off
inline constexpr CodeRow kFieldChosenBy625[] = {
    {1, 625},
    {2, 630},
    {3, 646},
    {4, 689},
    {5, 708},
};
// clang-format on

// Columns: {from, to}: the marital status of field 727 as the transfer left it, and its code
// this year. A status of 0 takes last year's field 1 instead; any other status stays.
// clang-format off
inline constexpr CodeRow kMaritalStatusRecoded[] = {
    {1, 6},
    {2, 1},
    {3, 5},
    {4, 4},
    {5, 3},
    {6, 7},
    {7, 2},
};
// clang-format on

/// A date field and the form it marks when it holds a date.
struct DateField {
    std::int16_t field;
    std::uint8_t form;
};

// Columns: {field, form}: a DDMMYY date (day, month, two-digit year) and its form.
// clang-format off
inline constexpr DateField kDatesDDMMYY[] = {
    {3445, 46},
    {3446, 46},
    {2468, 55},
    {2469, 55},
};
// clang-format on

// Columns: {field, form}: a YYMMDD date (two-digit year, month, day) and its form.
// clang-format off
inline constexpr DateField kDatesYYMMDD[] = {
    {3670, 169},
    {3671, 169},
};
// clang-format on

/// Last year's five amounts whose total field 4601 holds.
inline constexpr std::array<std::int16_t, 5> kAmountsOf4601 = {961, 2240, 2246, 960, 2440};

/// The texts of form 4 carried together, with field 800, when this year's text 181 is empty.
inline constexpr std::array<std::int16_t, 6> kTextsWith181 = {181, 182, 183, 184, 185, 524};
/// The texts of form 4 carried together when this year's three are all empty.
inline constexpr std::array<std::int16_t, 3> kTexts178To180 = {178, 179, 180};

/// What form 58 loses when last year's field 3351 is not 31 December 1996.
inline constexpr std::array<std::int16_t, 8> kFieldsOfForm58 = {3350, 3351, 3352, 3417,
                                                                3424, 3426, 3427, 2974};
inline constexpr std::array<std::int16_t, 3> kTextsOfForm58 = {283, 284, 285};

static_assert(std::size(kFieldChosenBy625) == 5);
static_assert(std::size(kMaritalStatusRecoded) == 7);
static_assert(std::size(kDatesDDMMYY) == 4);
static_assert(std::size(kDatesYYMMDD) == 2);

namespace detail {
/// The codes run 1, 2, 3, ... in order and no two map to the same place.
constexpr bool IsCodeMap(const CodeRow* rows, std::size_t count, int maxTo) {
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].from != static_cast<int>(i) + 1 || rows[i].to < 1 || rows[i].to > maxTo) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (rows[j].to == rows[i].to) {
                return false;
            }
        }
    }
    return true;
}
} // namespace detail

static_assert(detail::IsCodeMap(kFieldChosenBy625, std::size(kFieldChosenBy625), kNumericFields));
static_assert(detail::IsCodeMap(kMaritalStatusRecoded, std::size(kMaritalStatusRecoded), 7),
              "the recoding is a permutation of the statuses 1 to 7");

} // namespace qv97::conversion::federal
