/** @file statement_slots.h The five business statement forms (71 to 75): the code that names
 * each in last year's data, its T1139 form, and the slots of a statement page that name its
 * T1139 column and receive the reserves reported from it. */
#pragma once

#include "conversion/context/vocabulary.h"
#include "conversion/toolkit/find_row.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace qv97::conversion {

/// A statement form as last year's data name it.
struct StatementForm {
    std::uint8_t code;     ///< the code that names the statement in last year's data (1..5)
    std::uint8_t form;     ///< the statement form (71..75)
    std::uint8_t t1139;    ///< the T1139 form whose reserves go into its pages
    std::int16_t columnOf; ///< page slot that may name the page's T1139 column
};

/// The slots of a statement page that receive the reserves of its T1139 form.
struct ReportSlots {
    std::uint8_t form;      ///< the statement form (71..75)
    std::int16_t montant;   ///< "Montant": the reserve amount (stored kept from going negative)
    std::int16_t provision; ///< "Provision": the reserve claimed (stored as it comes)
    std::int16_t revenu;    ///< "Revenu": the income (stored kept from going negative)
};

// Columns: {code, statement form, T1139 form, column slot}; one row per code, in code order.
// clang-format off
inline constexpr StatementForm kStatementForms[] = {
    {1, 72, 212, 358},
    {2, 71, 216, 379},
    {3, 73, 217, 382},
    {4, 74, 214, 200},
    {5, 75, 215,  74},
};

// Columns: {statement form, Montant slot, Provision slot, Revenu slot}; in form order.
inline constexpr ReportSlots kReportSlots[] = {
    {71, 220, 340, 345},
    {72, 362, 364, 369},
    {73,  17, 284, 298},
    {74,  15, 371, 372},
    {75,  19, 364, 365},
};
// clang-format on

inline constexpr std::size_t kStatementCount = 5;
static_assert(std::size(kStatementForms) == kStatementCount);
static_assert(std::size(kReportSlots) == kStatementCount);

/// The statement named by a code of last year's data, or null for a code other than 1 to 5.
constexpr const StatementForm* StatementOfCode(int code) {
    return FindRow<StatementForm>(kStatementForms, &StatementForm::code, code);
}
/// The row of a statement form, or null for a form other than 71 to 75.
constexpr const StatementForm* StatementOfForm(int form) {
    return FindRow<StatementForm>(kStatementForms, &StatementForm::form, form);
}
/// The statement whose pages receive the reserves of a T1139 form, or null for another form.
constexpr const StatementForm* StatementOfT1139(int t1139) {
    return FindRow<StatementForm>(kStatementForms, &StatementForm::t1139, t1139);
}
/// The report slots of a statement form, or null for a form other than 71 to 75.
constexpr const ReportSlots* ReportSlotsOf(int form) {
    return FindRow<ReportSlots>(kReportSlots, &ReportSlots::form, form);
}

// Each code, statement form and T1139 form names exactly one row, and the report slots follow
// the statement forms 71 to 75 in order.
constexpr bool StatementsAreOneToOne() {
    for (int i = 0; i < static_cast<int>(kStatementCount); ++i) {
        const StatementForm& s = kStatementForms[i];
        if (s.code != i + 1 || s.form < 71 || s.form > 75 || kReportSlots[i].form != 71 + i) {
            return false;
        }
        for (int j = i + 1; j < static_cast<int>(kStatementCount); ++j) {
            const StatementForm& t = kStatementForms[j];
            if (s.form == t.form || s.t1139 == t.t1139) {
                return false;
            }
        }
    }
    return true;
}
static_assert(StatementsAreOneToOne());

} // namespace qv97::conversion
