/** @file federal_tables_test.cpp The position and code tables of the federal rules: pinned rows of
 * each table and the lookups by code, T1139 form and statement form. */
#include "conversion/federal/exception_t1_tables.h"
#include "conversion/federal/form19_form78_tables.h"
#include "conversion/federal/statement_tables.h"

#include <gtest/gtest.h>
#include <set>

namespace qv97::conversion::federal {
namespace {

// Codes run from 1 to 5, and the values next to that range, 0 and 6, must give nullptr. The
// lookups by form do the same for numbers that look like neighbours: 213 lies between two T1139
// forms and 76 follows the last statement.
TEST(FederalTables, StatementFormsAndTheirSlots) {
    EXPECT_EQ(StatementOfCode(1)->form, 72);
    EXPECT_EQ(StatementOfCode(2)->t1139, 216);
    EXPECT_EQ(StatementOfCode(5)->columnOf, 74);
    EXPECT_EQ(StatementOfCode(0), nullptr);
    EXPECT_EQ(StatementOfCode(6), nullptr);
    EXPECT_EQ(StatementOfT1139(217)->form, 73);
    EXPECT_EQ(StatementOfT1139(214)->columnOf, 200);
    EXPECT_EQ(StatementOfT1139(213), nullptr);
    EXPECT_EQ(ReportSlotsOf(71)->revenu, 345);
    EXPECT_EQ(ReportSlotsOf(73)->montant, 17);
    EXPECT_EQ(ReportSlotsOf(75)->provision, 364);
    EXPECT_EQ(ReportSlotsOf(76), nullptr);
    EXPECT_EQ(PosA[0].key, 115);
    // The keys do not keep one step: seven steps of 10 from 115 would give 185, but the eighth
    // slot is at 221. They must be looked up, not computed.
    EXPECT_EQ(PosA[7].key, 221);
    EXPECT_EQ(PosA[10].value, 254);
}

TEST(FederalTables, RowsOfForms19And78) {
    EXPECT_EQ(Pos19[0].key, 1892);
    EXPECT_EQ(Pos19[0].carried, 1898);
    EXPECT_EQ(Pos19[6].amount1, 1938);
    EXPECT_EQ(Pos19[7].key, 2600);
    EXPECT_EQ(Pos19[8].carried, 2627);
    EXPECT_EQ(form019::Pos78[0].year, 1724);
    EXPECT_EQ(form019::Pos78[8].amount, 1784);
    EXPECT_EQ(form078::Pos78[0].amount, 1729);
    EXPECT_EQ(form078::Pos78[13].key, 1816);
    EXPECT_EQ(form078::Pos78[13].amount, 1820);

    // Last year's rows of form 19 name 54 distinct fields.
    std::set<int> fields;
    // Each row gives six field numbers. The set drops repeats, so a number typed twice would bring
    // the count below 9 * 6 = 54.
    for (const Form19Row& r : Pos19) {
        fields.insert({r.key, r.code, r.kind, r.amount1, r.amount2, r.carried});
    }
    EXPECT_EQ(fields.size(), 54u);
}

TEST(FederalTables, CodesOfTheSpecialRules) {
    // The rows sit one below their code, so index 1 is choice 2.
    EXPECT_EQ(kFieldChosenBy625[1].to, 630);
    EXPECT_EQ(kFieldChosenBy625[4].to, 708);
    // A status must be recoded once only: 1 becomes 6, and a second pass would make it 7.
    EXPECT_EQ(kMaritalStatusRecoded[0].to, 6);
    EXPECT_EQ(kMaritalStatusRecoded[4].to, 3);
    EXPECT_EQ(kMaritalStatusRecoded[6].to, 2);
    EXPECT_EQ(kDatesDDMMYY[2].field, 2468);
    EXPECT_EQ(kDatesDDMMYY[2].form, 55);
    EXPECT_EQ(kDatesYYMMDD[1].field, 3671);
    EXPECT_EQ(kFieldsOfForm58.back(), 2974);
}

} // namespace
} // namespace qv97::conversion::federal
