/** @file statement_tables.h The five business statement forms: the code that names each in last
 * year's data, its T1139 form, the slots that receive the T1139 reserves and the keyed slots
 * from which last year's amounts of forms 19 and 78 are taken back. */
#pragma once

#include "model/client_model.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qv97::conversion::federal {

/// One statement form and what names it.
struct StatementForm {
    std::uint8_t code;     ///< code of the statement in last year's rows of forms 19 and 78
    std::uint8_t form;     ///< the statement form (71 to 75)
    std::uint8_t t1139;    ///< its T1139 form
    std::int16_t columnOf; ///< page slot that may name the page's T1139 column
};

// Columns: {code, form, t1139, columnOf}: the code in last year's data, the statement form, its
// T1139 form, the page slot naming the T1139 column of a statement page.
// clang-format off
inline constexpr StatementForm kStatementForms[] = {
    {1, 72, 212, 358},
    {2, 71, 216, 379},
    {3, 73, 217, 382},
    {4, 74, 214, 200},
    {5, 75, 215,  74},
};
// clang-format on

/// The page slots of a statement form that a T1139 column is reported into. Montant and Revenu
/// are stored kept from going negative, Provision as it is.
struct ReportSlots {
    std::uint8_t form;      ///< the statement form
    std::int16_t montant;   ///< the amount of the column
    std::int16_t provision; ///< the reserve of the column
    std::int16_t revenu;    ///< the income of the column
};

// Columns: {form, montant, provision, revenu}: the statement form and its page slots receiving
// the T1139 column's amount, reserve and income.
// clang-format off
inline constexpr ReportSlots kReportSlots[] = {
    {71, 220, 340, 345},
    {72, 362, 364, 369},
    {73,  17, 284, 298},
    {74,  15, 371, 372},
    {75,  19, 364, 365},
};
// clang-format on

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

inline constexpr std::size_t kStatementCount = 5;
inline constexpr std::size_t kKeyedSlots = 11;
/// Pages of a statement form whose T1139 column is recorded.
inline constexpr std::size_t kRecordedStatementPages = 4;

static_assert(std::size(kStatementForms) == kStatementCount);
static_assert(std::size(kReportSlots) == kStatementCount);
static_assert(std::size(PosA) == kKeyedSlots);

namespace detail {
constexpr bool IsPageSlot(std::int16_t slot) {
    return slot >= 1 && slot <= kPageNumeric;
}
/// The codes are 1 to 5 in order, each statement form and each T1139 form is named once, and
/// every slot lies on a page.
constexpr bool StatementFormsAreSound() {
    for (std::size_t i = 0; i < kStatementCount; ++i) {
        const StatementForm& s = kStatementForms[i];
        if (s.code != i + 1 || s.form < 71 || s.form > 75 || !IsPageSlot(s.columnOf)) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (kStatementForms[j].form == s.form || kStatementForms[j].t1139 == s.t1139) {
                return false;
            }
        }
    }
    return true;
}
/// The report rows are the statement forms 71 to 75 in order, each slot on a page.
constexpr bool ReportSlotsAreSound() {
    for (std::size_t i = 0; i < kStatementCount; ++i) {
        const ReportSlots& r = kReportSlots[i];
        if (r.form != 71 + i || !IsPageSlot(r.montant) || !IsPageSlot(r.provision) ||
            !IsPageSlot(r.revenu)) {
            return false;
        }
    }
    return true;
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

static_assert(detail::StatementFormsAreSound());
static_assert(detail::ReportSlotsAreSound());
static_assert(detail::KeyedSlotsAreSound());

/// The row of a table whose column holds the value, or null when no row does.
template <typename Row, typename Column>
constexpr const Row* FindRow(std::span<const Row> table, Column Row::*column, int value) {
    for (const Row& row : table) {
        if (row.*column == value) {
            return &row;
        }
    }
    return nullptr;
}

/// The statement form of a code of last year's data, or null for a code other than 1 to 5.
constexpr const StatementForm* StatementOfCode(int code) {
    return FindRow<StatementForm>(kStatementForms, &StatementForm::code, code);
}
/// The statement form of a T1139 form, or null for any other form.
constexpr const StatementForm* StatementOfT1139(int t1139) {
    return FindRow<StatementForm>(kStatementForms, &StatementForm::t1139, t1139);
}
/// The report slots of a statement form, or null for a form other than 71 to 75.
constexpr const ReportSlots* ReportSlotsOf(int form) {
    return FindRow<ReportSlots>(kReportSlots, &ReportSlots::form, form);
}

} // namespace qv97::conversion::federal
