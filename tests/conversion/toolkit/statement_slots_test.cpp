/** @file statement_slots_test.cpp The table of the five statement forms: pinned rows and the
 * look-ups by code, form and T1139 form. */
#include "conversion/toolkit/statement_slots.h"

#include <gtest/gtest.h>

namespace qv97::conversion {
namespace {

TEST(StatementSlots, PinnedRows) {
    const StatementForm* farming = StatementOfCode(1);
    ASSERT_NE(farming, nullptr);
    EXPECT_EQ(farming->form, 72);
    EXPECT_EQ(farming->t1139, 212);
    EXPECT_EQ(farming->columnOf, 358);

    const StatementForm* last = StatementOfCode(5);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->form, 75);
    EXPECT_EQ(last->t1139, 215);
    EXPECT_EQ(last->columnOf, 74);

    const ReportSlots* first = ReportSlotsOf(71);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->montant, 220);
    EXPECT_EQ(first->provision, 340);
    EXPECT_EQ(first->revenu, 345);

    const ReportSlots* t73 = ReportSlotsOf(73);
    ASSERT_NE(t73, nullptr);
    EXPECT_EQ(t73->montant, 17);
    EXPECT_EQ(t73->provision, 284);
    EXPECT_EQ(t73->revenu, 298);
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
