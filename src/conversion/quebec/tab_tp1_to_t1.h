/** @file tab_tp1_to_t1.h Last year's Quebec fields whose values become this year's federal
 * ones: the numeric pairs with their form groups and the text pairs. */
#pragma once

#include "conversion/context/conversion_context.h"
#include "conversion/context/vocabulary.h"
#include "conversion/toolkit/pair_table.h"
#include "model/client_model.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace qv97::conversion {

inline constexpr std::size_t NbDonneTp1ToT1 = 45;
inline constexpr std::size_t NbDonneTp1ToT1Alp = 23;

// Columns: {TabLastYear, TabCurrentYear}: last year's Quebec numeric field, this year's federal
// numeric field. Each group holds the fields of one federal form and ends with its marker row
// {kMarker, form}; form 41 has two groups. The value of row i is kept between the passes in
// slot i of ValeurTp1ToT1, so the rows keep this order.
// clang-format off
inline constexpr TypPair TabTP1ToT1[] = {
    // form 41
    { 127, 1379},
    { 509, 2845},
    { 128, 2844},
    {1077,  615},
    {2664, 2160},
    {kMarker, 41},
    // form 55
    {2450, 2462},
    {2451, 2463},
    {2455, 2464},
    {2456, 2465},
    {2457, 2466},
    {2458, 2467},
    {2473, 2473},
    {3138, 4178},
    {3144, 4179},
    {3179, 4182},
    {3196, 4183},
    {3198, 4184},
    {3199, 4185},
    {3200, 4186},
    {3214, 4191},
    {kMarker, 55},
    // form 67
    {2543, 2479},
    {2544, 2482},
    {2545, 2483},
    {2546, 2484},
    {2548, 2486},
    {2549, 2487},
    {2550, 2488},
    {2551, 2489},
    {2552, 2492},
    {2554, 2494},
    {2555, 2495},
    {2556, 2496},
    {2557, 2497},
    {kMarker, 67},
    // form 41, second group
    {1517, 2849},
    {1520, 2965},
    {1524, 2846},
    {1527, 2847},
    { 830, 2848},
    {kMarker, 41},
    // form 76
    {1068, 3844},
    { 899, 4133},
    {kMarker, 76},
};

// Columns: {TabLastYear, TabCurrentYear}: last year's Quebec text field, this year's federal
// text field; no marker rows (the texts mark no form). Row i is kept in slot i of AlphaTp1ToT1.
inline constexpr TypPair TabTP1ToT1Alp[] = {
    {282, 577},
    {268, 578},
    {453, 595},
    {454, 598},
    {455, 599},
    {456, 616},
    {457, 617},
    {458, 618},
    {270, 579},
    {271, 580},
    {459, 619},
    {460, 620},
    {417, 506},
    {418, 507},
    {383, 576},
    {286, 575},
    {303,  93},
    {304,  92},
    {306,  36},
    {307,  35},
    {308,  12},
    {309,  11},
    {397, 581},
};
// clang-format on

static_assert(std::size(TabTP1ToT1) == NbDonneTp1ToT1);
static_assert(NbDonneTp1ToT1 == kTp1ToT1Values, "one kept value per row");
static_assert(CountMarkers(TabTP1ToT1) == 5);
static_assert(IsWellFormed(TabTP1ToT1, kNumericFields));
static_assert(std::size(TabTP1ToT1Alp) == NbDonneTp1ToT1Alp);
static_assert(NbDonneTp1ToT1Alp <= kTp1ToT1Values, "one kept text per row");
static_assert(CountMarkers(TabTP1ToT1Alp) == 0);
static_assert(
    [] {
        for (const TypPair& row : TabTP1ToT1Alp) {
            for (const std::int16_t field : row) {
                if (field < 1 || field > kAlphaFields) {
                    return false;
                }
            }
        }
        return true;
    }(),
    "text fields 1..743 in both columns");

} // namespace qv97::conversion
