/** @file statement_slots_test.cpp The table of the five statement forms: pinned rows and the
 * look-ups by code, form and T1139 form. */
#include "conversion/toolkit/statement_slots.h"

#include <gtest/gtest.h>

namespace qv97::conversion {
namespace {

TEST(StatementSlots, PinnedRows) {
    // The first and the last row of each table, and one between.
    const struct {
        int code, form, t1139, columnOf;
    } statements[] = {{1, 72, 212, 358}, {3, 73, 217, 382}, {5, 75, 215, 74}};
    for (const auto& row : statements) {
        const StatementForm* s = StatementOfCode(row.code);
        ASSERT_NE(s, nullptr) << row.code;
        EXPECT_EQ(s->form, row.form) << row.code;
        EXPECT_EQ(s->t1139, row.t1139) << row.code;
        EXPECT_EQ(s->columnOf, row.columnOf) << row.code;
    }
    const struct {
        int form, montant, provision, revenu;
    } slots[] = {{71, 220, 340, 345}, {73, 17, 284, 298}, {75, 19, 364, 365}};
    for (const auto& row : slots) {
        const ReportSlots* r = ReportSlotsOf(row.form);
        ASSERT_NE(r, nullptr) << row.form;
        EXPECT_EQ(r->montant, row.montant) << row.form;
        EXPECT_EQ(r->provision, row.provision) << row.form;
        EXPECT_EQ(r->revenu, row.revenu) << row.form;
    }
}

TEST(StatementSlots, LookUpsAgreeAndRefuseOtherNumbers) {
    EXPECT_EQ(StatementOfT1139(216), StatementOfForm(71));
    EXPECT_EQ(StatementOfT1139(214), StatementOfCode(4));
    for (const int other : {0, 6, 70, 76, 213, 218}) {
        EXPECT_EQ(StatementOfCode(other), nullptr) << other;
        EXPECT_EQ(StatementOfForm(other), nullptr) << other;
        EXPECT_EQ(StatementOfT1139(other), nullptr) << other;
        EXPECT_EQ(ReportSlotsOf(other), nullptr) << other;
    }
}

} // namespace
} // namespace qv97::conversion
