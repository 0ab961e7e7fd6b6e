/** @file tab_174.h The slots of a form 174 page that keep their value, each with its place on
 * this year's page, in the Quebec and in the federal return. */
#pragma once

#include "conversion/context/vocabulary.h"
#include "conversion/toolkit/pair_table.h"
#include "model/client_model.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

namespace qv97::conversion {

inline constexpr std::size_t NbDonne174Tp1 = 89;
inline constexpr std::size_t NbDonne174T1 = 86;

// Columns: {TabLastYear, TabCurrentYear}: the numeric slot of last year's form 174 page, its
// slot on this year's page. No marker rows: every pair is a slot of the same page.
// clang-format off

/// Quebec form 174: every kept slot moves 99 places on (slot 33 comes after 25).
inline constexpr TypPair Tab174Tp1[] = {
    {  4, 103},
    {  5, 104},
    {  6, 105},
    {  7, 106},
    {  8, 107},
    {  9, 108},
    { 10, 109},
    { 11, 110},
    { 12, 111},
    { 13, 112},
    { 14, 113},
    { 15, 114},
    { 16, 115},
    { 17, 116},
    { 18, 117},
    { 19, 118},
    { 20, 119},
    { 21, 120},
    { 22, 121},
    { 23, 122},
    { 24, 123},
    { 25, 124},
    { 33, 132},
    { 27, 126},
    { 28, 127},
    { 29, 128},
    { 30, 129},
    { 31, 130},
    { 32, 131},
    { 34, 133},
    { 35, 134},
    { 36, 135},
    { 37, 136},
    { 38, 137},
    { 39, 138},
    { 40, 139},
    { 42, 141},
    { 44, 143},
    { 45, 144},
    { 46, 145},
    { 47, 146},
    { 48, 147},
    { 49, 148},
    { 50, 149},
    { 51, 150},
    { 53, 152},
    { 54, 153},
    { 55, 154},
    { 56, 155},
    { 57, 156},
    { 58, 157},
    { 59, 158},
    { 60, 159},
    { 61, 160},
    { 62, 161},
    { 63, 162},
    { 64, 163},
    { 65, 164},
    { 66, 165},
    { 67, 166},
    { 68, 167},
    { 69, 168},
    { 70, 169},
    { 73, 172},
    { 74, 173},
    { 75, 174},
    { 76, 175},
    { 77, 176},
    { 78, 177},
    { 79, 178},
    { 80, 179},
    { 81, 180},
    { 82, 181},
    { 84, 183},
    { 85, 184},
    { 86, 185},
    { 87, 186},
    { 89, 188},
    { 90, 189},
    { 91, 190},
    { 92, 191},
    { 93, 192},
    { 94, 193},
    { 95, 194},
    { 96, 195},
    { 97, 196},
    { 98, 197},
    { 99, 198},
    {102, 201},
};

/// Federal form 174: the slots up to 54 move 51 places on, those from 106 on 52 places.
inline constexpr TypPair Tab174T1[] = {
    // slots 4 to 54
    {  4,  55},
    {  5,  56},
    {  6,  57},
    {  7,  58},
    {  8,  59},
    { 10,  61},
    { 11,  62},
    { 12,  63},
    { 13,  64},
    { 14,  65},
    { 15,  66},
    { 16,  67},
    { 17,  68},
    { 18,  69},
    { 19,  70},
    { 20,  71},
    { 21,  72},
    { 22,  73},
    { 23,  74},
    { 24,  75},
    { 25,  76},
    { 27,  78},
    { 28,  79},
    { 29,  80},
    { 30,  81},
    { 31,  82},
    { 32,  83},
    { 33,  84},
    { 34,  85},
    { 35,  86},
    { 36,  87},
    { 37,  88},
    { 38,  89},
    { 39,  90},
    { 40,  91},
    { 42,  93},
    { 43,  94},
    { 44,  95},
    { 45,  96},
    { 46,  97},
    { 47,  98},
    { 48,  99},
    { 49, 100},
    { 50, 101},
    { 51, 102},
    { 53, 104},
    { 54, 105},
    // slots 106 to 154
    {106, 158},
    {107, 159},
    {108, 160},
    {109, 161},
    {110, 162},
    {111, 163},
    {112, 164},
    {113, 165},
    {114, 166},
    {115, 167},
    {118, 170},
    {119, 171},
    {120, 172},
    {121, 173},
    {124, 176},
    {125, 177},
    {126, 178},
    {127, 179},
    {129, 181},
    {130, 182},
    {132, 184},
    {133, 185},
    {134, 186},
    {135, 187},
    {137, 189},
    {139, 191},
    {140, 192},
    {141, 193},
    {143, 195},
    {144, 196},
    {146, 198},
    {147, 199},
    {148, 200},
    {149, 201},
    {150, 202},
    {151, 203},
    {152, 204},
    {153, 205},
    {154, 206},
};
// clang-format on

/// Every slot of both columns lies on a page (1..460).
constexpr bool OnThePage(std::span<const TypPair> table) {
    for (const TypPair& row : table) {
        for (const std::int16_t slot : row) {
            if (slot < 1 || slot > kPageNumeric) {
                return false;
            }
        }
    }
    return true;
}

static_assert(std::size(Tab174Tp1) == NbDonne174Tp1);
static_assert(std::size(Tab174T1) == NbDonne174T1);
static_assert(OnThePage(Tab174Tp1) && OnThePage(Tab174T1));
static_assert(HasNoRepeats(Tab174Tp1) && HasNoRepeats(Tab174T1));

} // namespace qv97::conversion
