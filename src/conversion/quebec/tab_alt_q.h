/** @file tab_alt_q.h The Quebec values offered each year for the federal return (the Alt-Q
 * selections): the Quebec field of each federal field, and the ten federal fields whose Quebec
 * value is a sum of Quebec fields. */
#pragma once

#include "conversion/context/vocabulary.h"
#include "model/client_model.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace qv97::conversion {

/// A federal field and the Quebec field whose value is offered for it.
struct TypAltQ {
    std::int16_t FieldTp1; ///< last year's Quebec numeric field
    std::int16_t FieldT1;  ///< this year's federal numeric field (NoElem of the selection)
    std::uint8_t NoForm;   ///< the federal form of the field
};

inline constexpr std::size_t NbDonneAltQ = 47;

// Columns: {FieldTp1, FieldT1, NoForm}, grouped by form in the order the selections are made.
// clang-format off
inline constexpr TypAltQ TabAltQ[] = {
    // form 61
    {1303,  473,  61},
    {1304,  474,  61},
    {1332,  477,  61},
    {1333,  478,  61},
    // form 89
    { 664,   72,  89},
    {1544, 2031,  89},
    {2166, 3685,  89},
    {2169, 3686,  89},
    {2631, 3687,  89},
    {2634, 3688,  89},
    {2770, 3689,  89},
    {2773, 3690,  89},
    { 624, 3691,  89},
    {2795,  487,  89},
    {1553, 3692,  89},
    { 214, 1532,  89},
    { 627,   55,  89},
    { 372,  231,  89},
    { 382,  492,  89},
    { 419,  835,  89},
    { 644,  493,  89},
    { 648,  494,  89},
    { 657, 3099,  89},
    // form 92
    { 689,  667,  92},
    { 551,  670,  92},
    // form 95
    { 243,  933,  95},
    {2856, 3753,  95},
    {1892, 3987,  95},
    {2914, 3380,  95},
    {3077, 4326,  95},
    { 934,  935,  95},
    { 932,  937,  95},
    { 936,  940,  95},
    {1081, 2699,  95},
    {2180, 3235,  95},
    // form 151
    {2590, 3477, 151},
    {2593, 3480, 151},
    {2596, 3483, 151},
    {2599, 3486, 151},
    {2602, 3489, 151},
    {2569, 3492, 151},
    {2572, 3495, 151},
    {2575, 3498, 151},
    {2578, 3501, 151},
    {2581, 3504, 151},
    {2584, 3507, 151},
    {2587, 3510, 151},
};
// clang-format on

/// A federal field whose Quebec value is the sum of two Quebec fields, or of one Quebec field
/// and the part of another above a third.
struct TypAltQSum {
    std::uint8_t NoForm;  ///< the federal form of the field
    std::int16_t FieldT1; ///< this year's federal numeric field (NoElem of the selection)
    std::int16_t First;   ///< last year's Quebec field, added whole
    std::int16_t Second;  ///< last year's Quebec field, added whole unless Less names a field
    std::int16_t Less;    ///< kWhole, or the Quebec field whose value Second is added above
};
/// Less of a row whose Second is added whole.
inline constexpr std::int16_t kWhole = 0;

inline constexpr std::size_t NbSommeAltQ = 10;

// Columns: {NoForm, FieldT1, First, Second, Less}: the value is N(First) + N(Second), or
// N(First) + PN(N(Second) - N(Less)) when Less names a field. They follow the rows of TabAltQ.
// clang-format off
inline constexpr TypAltQSum TabAltQSomme[] = {
    { 89, 3421, 2629,  629, kWhole},
    { 95, 3968, 2989,  728,    708},
    { 95,  936,  931,  964, kWhole},
    { 95, 2828, 2093,  729, kWhole},
    { 40, 1985, 1014, 1294, kWhole},
    { 15, 1560,  415,  449, kWhole},
    { 15, 1563,  431,  450, kWhole},
    { 15, 1569,  883,  968, kWhole},
    {143,  977, 1085, 2842, kWhole},
    {143,  979, 1086, 2843, kWhole},
};
// clang-format on

static_assert(std::size(TabAltQ) == NbDonneAltQ);
static_assert(std::size(TabAltQSomme) == NbSommeAltQ);
/// The selections one person's Quebec return offers each year.
inline constexpr std::size_t kAltQPerPerson = NbDonneAltQ + NbSommeAltQ;
static_assert(kAltQPerPerson == 57);
static_assert(kPersons * kAltQPerPerson <= kTransferSelections, "both persons' selections fit");

} // namespace qv97::conversion
