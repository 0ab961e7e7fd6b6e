/** @file statement_family.h How a page of each business statement form (71 to 75) is rebuilt for
 * this year: its code field, the texts and fields it keeps and moves, the row compaction of its
 * rows, and the fields its Quebec keeping test reads. */
#pragma once

#include "conversion/context/vocabulary.h"
#include "conversion/toolkit/find_row.h"
#include "conversion/toolkit/statement_slots.h"
#include "model/client_model.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace qv97::conversion {

/// Texts first..last of a page (a single text when first = last); {0, 0} marks an unused entry.
struct TextRange {
    std::int16_t first;
    std::int16_t last;
};
/// A field that takes another's value: new page's field `to` := old page's field `from`;
/// {0, 0} marks an unused entry.
struct FieldMove {
    std::int16_t to;
    std::int16_t from;
};

/// The row compaction a statement page goes through.
enum class RowCompaction : std::uint8_t {
    Form047,
    Form023,
};

/// One statement form of the family. Besides these, a page's S, F, P and Q are the statement's
/// slots (statement_slots.h): S names its T1139 column, F holds the reserve claimed (Provision),
/// and the pair P, Q the income and the reserve amount (Revenu, Montant).
struct StatementFamilyRow {
    std::uint8_t form;
    std::int16_t C; ///< the code field: the kind of the period and of its reserves
    std::array<TextRange, 7> textsKept;
    std::array<std::int16_t, 14> fieldsKept; ///< 0 marks an unused entry
    std::array<FieldMove, 3> fieldsMoved;
    RowCompaction compaction;
};

/// The fields of a statement page that the Quebec keeping test reads: a page whose flag field
/// is 1 and whose amount field is 0 is dropped when the person's Quebec field 1372 is 0 too.
struct QuebecStatementKeeping {
    std::uint8_t form;
    std::int16_t flag;
    std::int16_t amount;
};

inline constexpr int kStatementField208 = 208; ///< the same field on every statement page

// Columns: {form, C, texts kept, fields kept, fields moved (new := old), row compaction}.
// clang-format off
inline constexpr StatementFamilyRow kStatementFamily[] = {
    {71,   5, {{{4, 10}, {12, 15}, {18, 23}, {25, 38}, {40, 40}, {42, 43}, {54, 55}}}, {53, 56, 81, 203, 209, 265, 267, 268, 269, 289, 373, 425},          {{{302, 352}}},                         RowCompaction::Form047},
    {72, 100, {{{3, 13}, {15, 17}, {20, 21}, {23, 28}, {30, 41}, {62, 62}}},           {60, 81, 102, 112, 113, 189, 193, 196, 198, 209, 360, 425},        {{{14, 18}, {302, 352}}},               RowCompaction::Form047},
    {73,  18, {{{4, 9}, {11, 16}, {18, 21}, {23, 28}, {30, 31}, {33, 40}, {42, 45}}},  {40, 71, 81, 97, 98, 193, 196, 198, 202, 206, 209, 425},           {{{91, 104}, {300, 352}}},              RowCompaction::Form047},
    {74, 193, {{{4, 5}, {7, 27}, {29, 38}, {63, 66}, {68, 69}}},                       {14, 17, 78, 88, 94, 202, 209, 297, 306, 308, 310, 320, 345, 425}, {{{80, 350}, {300, 352}, {374, 348}}}, RowCompaction::Form023},
    {75,  73, {{{1, 17}, {19, 25}, {28, 39}, {62, 70}}},                               {53, 58, 81, 209, 211, 212, 320, 330, 340, 344},                   {{{299, 352}}},                         RowCompaction::Form023},
};

// Columns: {form, flag field, amount field}.
inline constexpr QuebecStatementKeeping kQuebecStatementKeeping[] = {
    {71,  46, 354},
    {72, 372, 368},
    {73,  85, 355},
    {74, 208, 309},
    {75, 208, 204},
};
// clang-format on

static_assert(std::size(kStatementFamily) == kStatementCount);
static_assert(std::size(kQuebecStatementKeeping) == kStatementCount);

namespace statement_family_check {
constexpr bool InRange(int k, int last) {
    return k >= 1 && k <= last;
}
/// The kept text ranges: the used entries first, each a range of the page's texts.
constexpr bool TextsKeptWellFormed(const StatementFamilyRow& row) {
    bool used = true;
    for (const TextRange& r : row.textsKept) {
        const bool entry = r.first != 0;
        if (!entry) {
            if (r.last != 0) {
                return false;
            }
        } else if (!used || !InRange(r.first, kPageAlpha) || r.last < r.first ||
                   !InRange(r.last, kPageAlpha)) {
            return false;
        }
        used = entry;
    }
    return true;
}
/// The kept fields: the used entries first, each a field of the page.
constexpr bool FieldsKeptWellFormed(const StatementFamilyRow& row) {
    bool used = true;
    for (const std::int16_t f : row.fieldsKept) {
        if (f < 0 || (f != 0 && (!used || !InRange(f, kPageNumeric)))) {
            return false;
        }
        used = f != 0;
    }
    return true;
}
/// The moved fields: the used entries first, both ends fields of the page.
constexpr bool FieldsMovedWellFormed(const StatementFamilyRow& row) {
    bool used = true;
    for (const FieldMove& m : row.fieldsMoved) {
        const bool entry = m.to != 0;
        if (!entry) {
            if (m.from != 0) {
                return false;
            }
        } else if (!used || !InRange(m.to, kPageNumeric) || !InRange(m.from, kPageNumeric)) {
            return false;
        }
        used = entry;
    }
    return true;
}
/// Rows in form order 71 to 75, every number a page's field or text, the used entries first.
constexpr bool WellFormed() {
    for (int i = 0; i < static_cast<int>(kStatementCount); ++i) {
        const StatementFamilyRow& row = kStatementFamily[i];
        const QuebecStatementKeeping& quebec = kQuebecStatementKeeping[i];
        if (row.form != 71 + i || quebec.form != row.form || !InRange(row.C, kPageNumeric) ||
            !InRange(quebec.flag, kPageNumeric) || !InRange(quebec.amount, kPageNumeric) ||
            !TextsKeptWellFormed(row) || !FieldsKeptWellFormed(row) ||
            !FieldsMovedWellFormed(row)) {
            return false;
        }
    }
    return true;
}
} // namespace statement_family_check
static_assert(statement_family_check::WellFormed());

/// The family row of a statement form, or null for a form other than 71 to 75.
constexpr const StatementFamilyRow* StatementFamilyOf(int form) {
    return FindRow<StatementFamilyRow>(kStatementFamily, &StatementFamilyRow::form, form);
}

/// The fields the Quebec keeping test reads on a page of a statement form, or null for a form
/// other than 71 to 75.
constexpr const QuebecStatementKeeping* QuebecKeepingOf(int form) {
    return FindRow<QuebecStatementKeeping>(kQuebecStatementKeeping, &QuebecStatementKeeping::form,
                                           form);
}

} // namespace qv97::conversion
