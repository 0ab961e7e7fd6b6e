/** @file page_comparison_tables.h The slots of the multipage pages compared between the two
 * returns for the Alt-Q selections: the amounts of form 106 and the slots of the statements of
 * income, forms 71 to 75. */
#pragma once

#include "conversion/context/vocabulary.h"
#include "model/client_model.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace qv97::conversion {

inline constexpr std::size_t NbElem = 20;

// The slots of a form 106 page (Quebec form 63) offered alone when the Quebec page holds an
// amount there; the same slot on both pages. Five rows of the form, four columns each.
// clang-format off
inline constexpr std::int16_t TabElem[] = {
    18, 19, 20, 21, 22,
    38, 39, 40, 41, 42,
    44, 45, 46, 47, 48,
    64, 65, 66, 67, 68,
};
// clang-format on

/// The slots of one statement of income (forms 71 to 75) compared between the Quebec page (a)
/// and the federal page (b). T is the Quebec code of the statement; U and V are Quebec slots
/// the code's conditions test.
struct TypAltQEtat {
    std::uint8_t NoForm; ///< the form in both returns, recorded in the selection
    std::int16_t A1, B1; ///< always compared
    std::int16_t T, U, V;
    std::int16_t A2, B2; ///< offered for codes 2, 3 (with U) and 4 when V is 0 or 2
    std::int16_t A3, B3; ///< for the same codes, when the Quebec field 1372 of the person is set
    std::int16_t A4, B4; ///< for code 2 when V is not 1
    std::int16_t A5, B5; ///< for code 5 when V is not 1
};

// Columns: {NoForm, A1, B1, T, U, V, A2, B2, A3, B3, A4, B4, A5, B5}: form, then Quebec slot and
// federal slot of each comparison with the code slot and its two test slots in between.
// clang-format off
inline constexpr TypAltQEtat TabAltQEtat[] = {
    {71, 352, 302,   5, 379,  46, 351, 220, 354, 340, 306, 345, 355, 345},
    {72, 352, 302, 100, 358, 372, 365, 362, 368, 364, 346, 369,  50, 369},
    {73, 352, 300,  18, 382,  85, 351,  17, 355, 284, 312, 298, 409, 298},
    {74, 352, 300, 193, 200, 208, 306,  15, 309, 371, 206, 372, 400, 372},
    {75, 302, 299,  73,  74, 208, 201,  19, 204, 364,  92, 365,  83, 365},
};
// clang-format on

static_assert(std::size(TabElem) == NbElem);
static_assert(std::size(TabAltQEtat) == 5);
static_assert(
    [] {
        for (std::size_t i = 0; i < std::size(TabAltQEtat); ++i) {
            if (TabAltQEtat[i].NoForm != 71 + i) {
                return false;
            }
        }
        return true;
    }(),
    "one row per statement form 71 to 75, in order");

} // namespace qv97::conversion
