/** @file tables_test.cpp The hand-typed conversion tables: the order and size of their groups with
 * the first and last row of each (their row counts, markers and repeats are checked when they are
 * compiled), and the clean-up tables. */
#include "conversion/cleanup/carried_forms.h"
#include "conversion/cleanup/fichier.h"
#include "conversion/cleanup/tab101.h"
#include "conversion/transfer/tab_alpha_t1.h"
#include "conversion/transfer/tab_num_t1.h"
#include "conversion/transfer/tab_num_tp1.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace qv97::conversion {
namespace {

/// One group as the form's list of fields gives it: its form, its number of data rows, and its
/// first and last data row.
struct GroupCase {
    int form;
    std::size_t size;
    TypPair first;
    TypPair last;
};

// A group as read back from a table. Its form stays 0 until the marker row that closes the group
// is met.
struct Group {
    int form = 0;
    std::vector<TypPair> rows;
};

// Splits a table into its groups. A marker row comes after the rows it names, so its form number
// goes to the group already being filled, and a fresh group is then opened. Two data rows followed
// by the marker of form 29 give one group with form 29 and two rows, plus an empty group that the
// last step removes.
std::vector<Group> Groups(std::span<const TypPair> table) {
    // One group is open from the start, so that back() is valid for the first row.
    std::vector<Group> groups(1);
    for (const TypPair& row : table) {
        if (IsMarker(row)) {
            groups.back().form = row[TabCurrentYear];
            groups.emplace_back();
        } else {
            groups.back().rows.push_back(row);
        }
    }
    groups.pop_back(); // the table ends with a marker row
    return groups;
}

// Compares a table with the expected groups in table order, which is not the numeric order of the
// forms: in TabNumT1 form 155 comes before 110. A fatal check here returns from this helper alone,
// so the caller still runs its own checks afterwards.
void ExpectGroups(std::span<const TypPair> table, std::span<const GroupCase> cases) {
    const std::vector<Group> groups = Groups(table);
    // Fatal, because the loop below uses the index of an expected case to reach into groups.
    ASSERT_EQ(groups.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const GroupCase& c = cases[i];
        const Group& g = groups[i];
        SCOPED_TRACE("form " + std::to_string(c.form));
        EXPECT_EQ(g.form, c.form);
        // Fatal as well: the expected sizes are all at least 1, so an equal size proves that
        // front() and back() have a row to return.
        ASSERT_EQ(g.rows.size(), c.size);
        EXPECT_EQ(g.rows.front(), c.first);
        EXPECT_EQ(g.rows.back(), c.last);
    }
}

// Looks for a row in the first group of the given form; a later group with the same number would
// not be searched. A form without a group gives false.
bool GroupHolds(std::span<const TypPair> table, int form, TypPair row) {
    for (const Group& g : Groups(table)) {
        if (g.form == form) {
            return std::find(g.rows.begin(), g.rows.end(), row) != g.rows.end();
        }
    }
    return false;
}

TEST(TabNumT1, GroupsAndRows) {
    // Each entry holds the form, the row count, the first row and the last row. A row holds last
    // year's field and then this year's: form 15 begins by moving field 1561 to field 1560.
    static constexpr GroupCase kGroups[] = {
        {1, 1, {2823, 2823}, {2823, 2823}},     {15, 5, {1561, 1560}, {1582, 1581}},
        {25, 3, {4128, 4128}, {1106, 1106}},    {29, 4, {508, 508}, {2064, 2064}},
        {41, 6, {385, 385}, {2432, 2428}},      {46, 11, {3447, 3447}, {3465, 3465}},
        {58, 6, {3352, 3352}, {2974, 2974}},    {61, 4, {474, 473}, {479, 478}},
        {63, 1, {3080, 3080}, {3080, 3080}},    {69, 2, {1168, 1168}, {1179, 1179}},
        {76, 4, {727, 727}, {2698, 2698}},      {77, 1, {218, 218}, {218, 218}},
        {83, 2, {422, 422}, {1166, 1166}},      {89, 18, {1591, 72}, {523, 3099}},
        {95, 10, {933, 933}, {3235, 3235}},     {101, 10, {1, 1}, {4153, 4153}},
        {155, 108, {2702, 2702}, {3071, 3071}}, {110, 1, {319, 3721}, {319, 3721}},
        {111, 1, {2180, 2180}, {2180, 2180}},   {119, 6, {4094, 4094}, {4112, 4105}},
        {125, 1, {2342, 2326}, {2342, 2326}},   {143, 2, {1018, 977}, {1024, 979}},
        {151, 12, {3476, 3477}, {3509, 3510}},  {152, 4, {3562, 3562}, {4155, 4155}},
        {153, 3, {3545, 3545}, {3547, 3547}},   {188, 17, {3138, 503}, {2455, 4410}},
    };
    ExpectGroups(TabNumT1, kGroups);
    // Rows from inside their groups, which the comparison of first and last rows can't see.
    EXPECT_TRUE(GroupHolds(TabNumT1, 89, {3709, 487}));
    EXPECT_TRUE(GroupHolds(TabNumT1, 95, {491, 4326}));
    EXPECT_TRUE(GroupHolds(TabNumT1, 155, {2630, 2810}));
}

TEST(TabAlphaT1, GroupsAndRows) {
    static constexpr GroupCase kGroups[] = {
        {25, 6, {204, 204}, {209, 209}},   {29, 9, {378, 378}, {269, 269}},
        {39, 3, {312, 312}, {314, 314}},   {46, 5, {287, 287}, {297, 297}},
        {48, 1, {286, 286}, {286, 286}},   {53, 3, {41, 41}, {43, 43}},
        {58, 3, {283, 283}, {285, 285}},   {60, 12, {40, 40}, {317, 317}},
        {64, 3, {21, 21}, {23, 23}},       {65, 32, {245, 245}, {423, 423}},
        {69, 5, {491, 491}, {508, 508}},   {76, 3, {447, 447}, {13, 13}},
        {83, 14, {600, 600}, {217, 217}},  {98, 2, {298, 298}, {299, 299}},
        {101, 10, {1, 1}, {565, 565}},     {155, 30, {388, 388}, {230, 230}},
        {105, 6, {25, 25}, {30, 30}},      {109, 3, {156, 156}, {158, 158}},
        {113, 2, {552, 552}, {553, 553}},  {118, 28, {51, 51}, {69, 69}},
        {151, 12, {300, 300}, {311, 311}}, {152, 6, {480, 480}, {615, 615}},
        {153, 6, {474, 474}, {479, 479}},  {168, 3, {519, 519}, {521, 521}},
        {169, 4, {90, 90}, {155, 155}},    {218, 2, {622, 622}, {631, 631}},
    };
    ExpectGroups(TabAlphaT1, kGroups);
    EXPECT_TRUE(GroupHolds(TabAlphaT1, 76, {593, 449}));
    EXPECT_TRUE(GroupHolds(TabAlphaT1, 101, {448, 3}));
}

TEST(TabNumTP1, GroupsAndRows) {
    // With four rows expected, the first, the last and the two looked up below are the whole
    // table.
    static constexpr GroupCase kGroups[] = {{119, 4, {3156, 3156}, {3169, 3164}}};
    ExpectGroups(TabNumTP1, kGroups);
    EXPECT_TRUE(GroupHolds(TabNumTP1, 119, {3166, 3161}));
    EXPECT_TRUE(GroupHolds(TabNumTP1, 119, {3167, 3162}));
}

TEST(Tab101, Rows) {
    EXPECT_EQ(Tab101[0], (TypTab101Row{2708, 2707, 2709, 3008, 2258, 2263}));
    EXPECT_EQ(Tab101[4], (TypTab101Row{2752, 2751, 2753, 3036, 2262, 2264}));
    EXPECT_EQ(Tab101[9], (TypTab101Row{2807, 2806, 2808, 3071, 2630, 2485}));
    // A set drops repeats, so a field named in two places would lower the count. Ten rows of six
    // fields reach 60 only when all of them differ.
    std::set<int> fields;
    for (const TypTab101Row& row : Tab101) {
        fields.insert(row.begin(), row.end());
    }
    EXPECT_EQ(fields.size(), 60u);
}

TEST(Fichier, DistinctStems) {
    // The positions are checked along with the names, including the step from 9 to 10 where the
    // naming changes.
    EXPECT_EQ(Fichier[0], "0051PAR1");
    EXPECT_EQ(Fichier[9], "0302PAR2");
    EXPECT_EQ(Fichier[10], "NOTEPAD1");
    EXPECT_EQ(Fichier[11], "FREEL111");
    EXPECT_EQ(Fichier[23], "CRIMP111");
    EXPECT_EQ(Fichier[35], "FORML111");
    EXPECT_EQ(Fichier[46], "FORML323");
    EXPECT_EQ(std::set<std::string_view>(Fichier.begin(), Fichier.end()).size(), Fichier.size());
}

// Counts the members by asking for each number from 1 to 255. The counter is an int because a
// std::uint8_t would wrap from 255 to 0 and the loop would not end.
int CountForms(const FormSet& set) {
    int n = 0;
    for (int f = 1; f <= 255; ++f) {
        n += set.Contains(static_cast<std::uint8_t>(f)) ? 1 : 0;
    }
    return n;
}

TEST(CarriedForms, ListsOfEachReturn) {
    // The totals catch a form added or lost that the samples below don't name.
    EXPECT_EQ(CountForms(kCarriedFederal), 53);
    EXPECT_EQ(CountForms(kCarriedQuebec), 47);
    for (const int f : {8, 23, 43, 75, 106, 122, 182, 209, 217, 220, 235, 246}) {
        EXPECT_TRUE(kCarriedFederal.Contains(static_cast<std::uint8_t>(f))) << f;
    }
    for (const int f : {7, 9, 20, 32, 79, 124, 140, 150, 207, 236, 240, 245}) {
        EXPECT_FALSE(kCarriedFederal.Contains(static_cast<std::uint8_t>(f))) << f;
    }
    // Form 165 and the forms sharing its pages stay for the Quebec filter and the comparison
    // with the federal form 165.
    for (const int f : {8, 63, 78, 117, 127, 165, 195, 196, 197, 209, 246}) {
        EXPECT_TRUE(kCarriedQuebec.Contains(static_cast<std::uint8_t>(f))) << f;
    }
    // Forms 43 and 182 are in the federal list above and must be absent here, so the two sets
    // can't be swapped unnoticed.
    for (const int f : {43, 44, 159, 171, 180, 182, 194, 210}) {
        EXPECT_FALSE(kCarriedQuebec.Contains(static_cast<std::uint8_t>(f))) << f;
    }
    // Every carried form has pages in its return, and the joint forms are only the three.
    for (int f = 1; f <= 255; ++f) {
        const auto form = static_cast<std::uint8_t>(f);
        // Reads as "if carried, then multipage": a form that is not carried passes at once. The
        // character selects the return, '1' for the federal one and '3' for Quebec.
        EXPECT_TRUE(!kCarriedFederal.Contains(form) || IsMultipage(form, '1')) << f;
        EXPECT_TRUE(!kCarriedQuebec.Contains(form) || IsMultipage(form, '3')) << f;
    }
    // A count of three together with the three memberships below fixes the whole set.
    EXPECT_EQ(CountForms(kJointForms), 3);
    EXPECT_TRUE(kJointForms.Contains(43) && kJointForms.Contains(180) && kJointForms.Contains(182));
}

} // namespace
} // namespace qv97::conversion
