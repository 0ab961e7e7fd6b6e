/** @file quebec_tables_test.cpp The hand-typed tables of the Quebec rules: their groups with the
 * first and last row of each, pinned rows, and the properties of whole tables. */
#include "conversion/quebec/page_comparison_tables.h"
#include "conversion/quebec/tab_174.h"
#include "conversion/quebec/tab_alt_q.h"
#include "conversion/quebec/tab_tp1_to_t1.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <span>
#include <vector>

namespace qv97::conversion {
namespace {

/// Every field number of a column appears once.
template <typename Row, typename Column>
bool NoRepeats(std::span<const Row> rows, Column column) {
    // Insertion into the set reports false when the number is already there, so the scan stops at
    // the first repeat. An empty table counts as having none.
    std::set<int> seen;
    for (const Row& row : rows) {
        if (!seen.insert(column(row)).second) {
            return false;
        }
    }
    return true;
}

// The table is one flat list in which a marker row closes the group before it and carries that
// group's form number. The test cuts the list back into groups, then checks the data rows alone
// for repeats.
TEST(TabTP1ToT1, GroupsOfTheFederalFormsInOrder) {
    struct Group {
        int form;
        std::vector<TypPair> rows;
    };
    // One open group must exist before the first row, because rows are added to the last group and
    // their form is learned only at the marker that follows them.
    std::vector<Group> groups(1);
    for (const TypPair& row : TabTP1ToT1) {
        if (IsMarker(row)) {
            groups.back().form = row[TabCurrentYear];
            groups.emplace_back();
        } else {
            groups.back().rows.push_back(row);
        }
    }
    // Each marker opens a new group, so the one opened by the final marker is left over and is
    // dropped here.
    groups.pop_back();
    struct Expected {
        int form;
        std::size_t size;
        TypPair first, last;
    };
    // Form 41 has two separate groups, the first and the fourth, which is why the groups are kept
    // in a list by position and not in a map by form.
    const Expected expected[] = {
        {41, 5, {127, 1379}, {2664, 2160}},   {55, 15, {2450, 2462}, {3214, 4191}},
        {67, 13, {2543, 2479}, {2557, 2497}}, {41, 5, {1517, 2849}, {830, 2848}},
        {76, 2, {1068, 3844}, {899, 4133}},
    };
    // This stops the test on a wrong count, since the loop below uses the same index for both
    // lists.
    ASSERT_EQ(groups.size(), std::size(expected));
    for (std::size_t g = 0; g < groups.size(); ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(groups[g].form, expected[g].form);
        EXPECT_EQ(groups[g].rows.size(), expected[g].size);
        EXPECT_EQ(groups[g].rows.front(), expected[g].first);
        EXPECT_EQ(groups[g].rows.back(), expected[g].last);
    }
    // These indexes count the marker rows too. Rows 0 to 4 are the first group and row 5 is its
    // marker, so row 12 is the seventh row of form 55; in the same way row 28 is the seventh of
    // form 67.
    EXPECT_EQ(TabTP1ToT1[12], (TypPair{2473, 2473}));
    EXPECT_EQ(TabTP1ToT1[28], (TypPair{2550, 2488}));

    // Markers have to be left out before looking for repeats: the two that carry form 41 would
    // otherwise count as a repeated number in the current-year column.
    std::vector<TypPair> data;
    std::copy_if(std::begin(TabTP1ToT1), std::end(TabTP1ToT1), std::back_inserter(data),
                 [](const TypPair& row) { return !IsMarker(row); });
    // The group sizes above add up to the same total, 5 + 15 + 13 + 5 + 2 = 40. Rows placed after
    // the last marker would be lost with the dropped group but still show up here.
    EXPECT_EQ(data.size(), 40u);
    const std::span<const TypPair> rows(data);
    EXPECT_TRUE(NoRepeats(rows, [](const TypPair& r) { return r[TabLastYear]; }));
    EXPECT_TRUE(NoRepeats(rows, [](const TypPair& r) { return r[TabCurrentYear]; }));
}

TEST(TabTP1ToT1Alp, PinnedRowsAndNoRepeats) {
    EXPECT_EQ(TabTP1ToT1Alp[0], (TypPair{282, 577}));
    EXPECT_EQ(TabTP1ToT1Alp[8], (TypPair{270, 579}));
    EXPECT_EQ(TabTP1ToT1Alp[16], (TypPair{303, 93}));
    EXPECT_EQ(TabTP1ToT1Alp[22], (TypPair{397, 581}));
    // The whole table is checked as it stands, with no marker rows filtered out first.
    const std::span<const TypPair> rows(TabTP1ToT1Alp);
    EXPECT_TRUE(NoRepeats(rows, [](const TypPair& r) { return r[TabLastYear]; }));
    EXPECT_TRUE(NoRepeats(rows, [](const TypPair& r) { return r[TabCurrentYear]; }));
}

TEST(TabAltQ, FormsInOrderWithTheirFirstAndLastRow) {
    struct Expected {
        std::size_t size;
        TypAltQ first, last;
    };
    const std::map<int, Expected> expected = {
        {61, {4, {1303, 473, 61}, {1333, 478, 61}}},
        {89, {19, {664, 72, 89}, {657, 3099, 89}}},
        {92, {2, {689, 667, 92}, {551, 670, 92}}},
        {95, {10, {243, 933, 95}, {2180, 3235, 95}}},
        {151, {12, {2590, 3477, 151}, {2587, 3510, 151}}},
    };
    // Grouping by form keeps the table's order within each form, so the front and back of each
    // list are that form's first and last row.
    std::map<int, std::vector<TypAltQ>> byForm;
    // Order has to be checked on neighbouring rows, because the map would gather scattered rows of
    // a form and hide that they were apart.
    for (std::size_t i = 0; i < std::size(TabAltQ); ++i) {
        // Rows of one form are together, forms ascending.
        ASSERT_TRUE(i == 0 || TabAltQ[i - 1].NoForm <= TabAltQ[i].NoForm) << i;
        byForm[TabAltQ[i].NoForm].push_back(TabAltQ[i]);
    }
    ASSERT_EQ(byForm.size(), expected.size());
    const auto same = [](const TypAltQ& a, const TypAltQ& b) {
        return a.FieldTp1 == b.FieldTp1 && a.FieldT1 == b.FieldT1 && a.NoForm == b.NoForm;
    };
    for (const auto& [form, e] : expected) {
        SCOPED_TRACE(form);
        EXPECT_EQ(byForm[form].size(), e.size);
        EXPECT_TRUE(same(byForm[form].front(), e.first));
        EXPECT_TRUE(same(byForm[form].back(), e.last));
    }
    // Rows from the middle of a form, which the first and last rows do not cover. Form 61 takes
    // rows 0 to 3, so row 13 is the tenth of form 89; row 32 is the eighth of form 95.
    EXPECT_TRUE(same(TabAltQ[13], {2795, 487, 89}));
    EXPECT_TRUE(same(TabAltQ[32], {936, 940, 95}));
    const std::span<const TypAltQ> rows(TabAltQ);
    EXPECT_TRUE(NoRepeats(rows, [](const TypAltQ& r) { return r.FieldTp1; }));
    EXPECT_TRUE(NoRepeats(rows, [](const TypAltQ& r) { return r.FieldT1; }));
    // Field numbers start at 1, so a zero left in a row fails as well as a number past the end.
    for (const TypAltQ& row : TabAltQ) {
        EXPECT_TRUE(row.FieldTp1 >= 1 && row.FieldTp1 <= kNumericFields) << row.FieldTp1;
        EXPECT_TRUE(row.FieldT1 >= 1 && row.FieldT1 <= kNumericFields) << row.FieldT1;
    }
}

TEST(TabAltQSomme, PinnedRowsAndOnlyOneExcess) {
    const auto same = [](const TypAltQSum& a, const TypAltQSum& b) {
        return a.NoForm == b.NoForm && a.FieldT1 == b.FieldT1 && a.First == b.First &&
               a.Second == b.Second && a.Less == b.Less;
    };
    EXPECT_TRUE(same(TabAltQSomme[0], {89, 3421, 2629, 629, kWhole}));
    // The one row whose Less is a field number and not kWhole; the count below holds it to be the
    // only one.
    EXPECT_TRUE(same(TabAltQSomme[1], {95, 3968, 2989, 728, 708}));
    EXPECT_TRUE(same(TabAltQSomme[4], {40, 1985, 1014, 1294, kWhole}));
    EXPECT_TRUE(same(TabAltQSomme[9], {143, 979, 1086, 2843, kWhole}));
    EXPECT_EQ(std::count_if(std::begin(TabAltQSomme), std::end(TabAltQSomme),
                            [](const TypAltQSum& r) { return r.Less != kWhole; }),
              1);
    // The summed federal fields are not offered a second time by a row of TabAltQ.
    for (const TypAltQSum& sum : TabAltQSomme) {
        EXPECT_TRUE(std::none_of(std::begin(TabAltQ), std::end(TabAltQ), [&](const TypAltQ& r) {
            return r.FieldT1 == sum.FieldT1;
        })) << sum.FieldT1;
    }
}

TEST(Tab174, EverySlotMovesByItsReturnsShift) {
    // Quebec: 99 places on, for the slots 4 to 102 except 26, 41, 43, 52, 71, 72, 83, 88, 100
    // and 101.
    std::set<int> quebec;
    for (const TypPair& row : Tab174Tp1) {
        EXPECT_EQ(row[TabCurrentYear], row[TabLastYear] + 99) << row[TabLastYear];
        quebec.insert(row[TabLastYear]);
    }
    // These slots have no row in the table. The loop below demands that they are absent as
    // strictly as it demands the others, so adding or dropping a row means changing this list too.
    const std::set<int> notKeptQuebec = {26, 41, 43, 52, 71, 72, 83, 88, 100, 101};
    for (int slot = 4; slot <= 102; ++slot) {
        EXPECT_EQ(quebec.count(slot), notKeptQuebec.count(slot) == 0 ? 1u : 0u) << slot;
    }
    EXPECT_EQ(Tab174Tp1[22], (TypPair{33, 132})); // slot 33 comes after 25
    EXPECT_EQ(Tab174Tp1[23], (TypPair{27, 126}));

    // Federal: 51 places on up to slot 54, 52 places from slot 106 on.
    std::set<int> federal;
    for (const TypPair& row : Tab174T1) {
        // The shift grows by one across the gap: slot 54 goes to 105, while slot 106 goes to 158.
        const int shift = row[TabLastYear] <= 54 ? 51 : 52;
        EXPECT_EQ(row[TabCurrentYear], row[TabLastYear] + shift) << row[TabLastYear];
        federal.insert(row[TabLastYear]);
    }
    // Slots 55 to 105 are missing as a block and are handled by the range test below; this list
    // holds the single gaps on either side of it.
    const std::set<int> notKeptFederal = {9,   26,  41,  52,  116, 117, 122,
                                          123, 128, 131, 136, 138, 142, 145};
    for (int slot = 4; slot <= 154; ++slot) {
        const bool kept = (slot <= 54 || slot >= 106) && notKeptFederal.count(slot) == 0;
        EXPECT_EQ(federal.count(slot), kept ? 1u : 0u) << slot;
    }
    EXPECT_EQ(Tab174T1[0], (TypPair{4, 55}));
    // The last row before the block of missing slots. Slots 4 to 54 are 51 places, less the four
    // gaps 9, 26, 41 and 52, which gives 47 rows, at indexes 0 to 46.
    EXPECT_EQ(Tab174T1[46], (TypPair{54, 105}));
    EXPECT_EQ(Tab174T1[47], (TypPair{106, 158}));
    EXPECT_EQ(Tab174T1[85], (TypPair{154, 206}));
    // Slot 168 receives the merged slots 116 and 117 and nothing else.
    EXPECT_TRUE(std::none_of(std::begin(Tab174T1), std::end(Tab174T1),
                             [](const TypPair& r) { return r[TabCurrentYear] == 168; }));
}

TEST(PageComparisonTables, PinnedSlots) {
    EXPECT_EQ(TabElem[0], 18);
    EXPECT_EQ(TabElem[5], 38);
    EXPECT_EQ(TabElem[10], 44);
    EXPECT_EQ(TabElem[19], 68);
    // The set drops duplicates, so its size equals NbElem only if no element is listed twice.
    const std::set<int> elems(std::begin(TabElem), std::end(TabElem));
    EXPECT_EQ(elems.size(), NbElem);

    const TypAltQEtat& f71 = TabAltQEtat[0];
    EXPECT_EQ(f71.A1, 352);
    EXPECT_EQ(f71.B1, 302);
    EXPECT_EQ(f71.T, 5);
    EXPECT_EQ(f71.U, 379);
    EXPECT_EQ(f71.V, 46);
    EXPECT_EQ(f71.B4, 345);
    EXPECT_EQ(f71.B5, 345);
    const TypAltQEtat& f73 = TabAltQEtat[2];
    EXPECT_EQ(f73.A3, 355);
    EXPECT_EQ(f73.B3, 284);
    EXPECT_EQ(f73.A5, 409);
    const TypAltQEtat& f75 = TabAltQEtat[4];
    EXPECT_EQ(f75.A1, 302);
    EXPECT_EQ(f75.B1, 299);
    EXPECT_EQ(f75.T, 73);
    EXPECT_EQ(f75.A4, 92);
    EXPECT_EQ(f75.B5, 365);
    // Slots may repeat within a row, as B4 and B5 do in the first one, so only their range is
    // checked.
    for (const TypAltQEtat& s : TabAltQEtat) {
        for (const int slot :
             {s.A1, s.B1, s.T, s.U, s.V, s.A2, s.B2, s.A3, s.B3, s.A4, s.B4, s.A5, s.B5}) {
            // The form is converted to int so that a byte-sized field would print as a number and
            // not as a character.
            EXPECT_TRUE(slot >= 1 && slot <= kPageNumeric) << int{s.NoForm} << " " << slot;
        }
    }
}

} // namespace
} // namespace qv97::conversion
