/** @file page_tables_test.cpp The hand-typed tables of the page rules: pinned rows of each
 * position table and of the statement family, and the statement slots the family reads. */
#include "conversion/pages/positions.h"
#include "conversion/pages/statement_family.h"

#include <gtest/gtest.h>
#include <set>

namespace qv97::conversion {
namespace {

// Returns the whole row as an array so that one comparison covers all its columns. The column
// count is part of the type, so a row compared with an array of another length does not compile.
template <int Columns>
std::array<std::int16_t, Columns> Row(const PositionRow<Columns>& row) {
    return row.columns;
}

// The pinned rows sit at the ends of each regular run, where a typing slip would show. PosA climbs
// by 10 from 115 to 175, jumps to 221 at index 7 and climbs again to 251; PosCForm023 climbs by 5
// from 96 to 111, then restarts at 262, while its texts run on without a break.
TEST(PageTables, PositionTablesPinnedRows) {
    using A4 = std::array<std::int16_t, 4>;
    using A5 = std::array<std::int16_t, 5>;
    using A3 = std::array<std::int16_t, 3>;
    EXPECT_EQ(Row(PosA[0]), (A4{115, 116, 121, 124}));
    EXPECT_EQ(Row(PosA[6]), (A4{175, 176, 181, 184}));
    EXPECT_EQ(Row(PosA[7]), (A4{221, 222, 227, 230}));
    EXPECT_EQ(Row(PosA[10]), (A4{251, 252, 257, 260}));
    EXPECT_EQ(Row(PosB[0]), (A5{313, 314, 315, 319, 322}));
    EXPECT_EQ(Row(PosB[2]), (A5{333, 334, 335, 339, 342}));
    EXPECT_EQ(Row(PosCForm023[0]), (A5{96, 40, 41, 95, 97}));
    EXPECT_EQ(Row(PosCForm023[3]), (A5{111, 46, 47, 110, 112}));
    EXPECT_EQ(Row(PosCForm023[4]), (A5{262, 48, 49, 261, 263}));
    EXPECT_EQ(Row(PosCForm023[10]), (A5{292, 60, 61, 291, 293}));
    EXPECT_EQ(Row(PosCForm047[0]), (A3{190, 191, 73}));
    EXPECT_EQ(Row(PosCForm047[2]), (A3{210, 211, 93}));
    // Columns are counted from 1 through the row's own index, but from 0 in the array that Row
    // returns: [1] is the first value below.
    EXPECT_EQ(Position[0][1], 1);
    EXPECT_EQ(Row(Position[0]), (std::array<std::int16_t, 14>{1, 80, 18, 38, 23, 28, 85, 44, 64, 90,
                                                              54, 59, 69, 95}));
}

TEST(PageTables, RowsOfEachTableAreDistinctFields) {
    // Within one table no field (or text) serves two cells, so no row overwrites another.
    const auto distinct = [](const auto& table, std::initializer_list<int> columns) {
        // A set collects the chosen columns over all rows, and insert reports false on the first
        // number seen twice.
        std::set<int> seen;
        for (const auto& row : table) {
            for (const int c : columns) {
                if (!seen.insert(row[c]).second) {
                    return false;
                }
            }
        }
        return true;
    };
    EXPECT_TRUE(distinct(PosA, {1, 2, 3, 4}));
    EXPECT_TRUE(distinct(PosB, {1, 2, 3, 4, 5}));
    // Columns 2 and 3 are texts, numbered apart from fields, so they are checked by themselves in
    // the next line. Column 1 of Position is a text too and is left out of its check.
    EXPECT_TRUE(distinct(PosCForm023, {1, 4, 5}));
    EXPECT_TRUE(distinct(PosCForm023, {2, 3}));
    EXPECT_TRUE(distinct(PosCForm047, {1, 2, 3}));
    EXPECT_TRUE(distinct(Position, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST(PageTables, StatementFamilyPinnedRows) {
    const StatementFamilyRow& f71 = *StatementFamilyOf(71);
    EXPECT_EQ(f71.C, 5);
    EXPECT_EQ(f71.textsKept[4].first, 40);
    EXPECT_EQ(f71.textsKept[6].last, 55);
    EXPECT_EQ(f71.fieldsKept[11], 425);
    EXPECT_EQ(f71.fieldsMoved[0].to, 302);
    EXPECT_EQ(f71.fieldsMoved[0].from, 352);
    EXPECT_EQ(f71.compaction, RowCompaction::Form047);

    const StatementFamilyRow& f74 = *StatementFamilyOf(74);
    EXPECT_EQ(f74.C, 193);
    EXPECT_EQ(f74.textsKept[1].first, 7);
    EXPECT_EQ(f74.textsKept[1].last, 27);
    EXPECT_EQ(f74.fieldsKept[13], 425);
    EXPECT_EQ(f74.fieldsMoved[2].to, 374);
    EXPECT_EQ(f74.fieldsMoved[2].from, 348);
    EXPECT_EQ(f74.compaction, RowCompaction::Form023);

    const StatementFamilyRow& f75 = *StatementFamilyOf(75);
    EXPECT_EQ(f75.C, 73);
    EXPECT_EQ(f75.textsKept[3].last, 70);
    EXPECT_EQ(f75.fieldsKept[9], 344);
    // Field 344 at index 9 is the last one kept; the unused end of the list holds 0.
    EXPECT_EQ(f75.fieldsKept[10], 0);
    EXPECT_EQ(StatementFamilyOf(70), nullptr);

    EXPECT_EQ(kQuebecStatementKeeping[0].flag, 46);
    EXPECT_EQ(kQuebecStatementKeeping[0].amount, 354);
    // The last row is form 75, whose flag is field 208 itself: with 208 = 1, the Quebec pass keeps
    // the page only if field 204 or the person's field 1372 is set.
    EXPECT_EQ(kQuebecStatementKeeping[4].flag, 208);
    EXPECT_EQ(kQuebecStatementKeeping[4].amount, 204);
}

// S, F, P and Q of each family form are the statement's T1139 column, reserve claimed, income
// and reserve amount.
TEST(PageTables, StatementFamilyReadsTheStatementSlots) {
    struct Expected {
        int form, S, F, P, Q;
    };
    for (const Expected e : {Expected{71, 379, 340, 345, 220}, Expected{72, 358, 364, 369, 362},
                             Expected{73, 382, 284, 298, 17}, Expected{74, 200, 371, 372, 15},
                             Expected{75, 74, 364, 365, 19}}) {
        SCOPED_TRACE(e.form);
        const StatementForm* statement = StatementOfForm(e.form);
        const ReportSlots* reserves = ReportSlotsOf(e.form);
        // Both lookups return pointers, so a form missing from either table ends the test here
        // before it is dereferenced.
        ASSERT_TRUE(statement != nullptr && reserves != nullptr);
        EXPECT_EQ(statement->columnOf, e.S);
        EXPECT_EQ(reserves->provision, e.F);
        EXPECT_EQ(reserves->revenu, e.P);
        EXPECT_EQ(reserves->montant, e.Q);
    }
}

} // namespace
} // namespace qv97::conversion
