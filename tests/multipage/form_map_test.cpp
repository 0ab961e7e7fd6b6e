/** @file form_map_test.cpp The form-number mapping of the page lists, its classes and the sets of
 * multipage forms. */
#include "multipage/form_map.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace qv97::multipage {
namespace {

// Checks the table that leads from a form number, a return code and a person to the head of a page
// list, together with the look-ups that answer from it. The rows are first tested for consistency
// among themselves, then HeadFor, ClassOf, HeadAndClassOf, IsMultipage and MultipageForms are
// compared with them or with each other over the whole range of form numbers. Literal lists and
// totals pin the content as well, so a changed row shows up even when table and look-ups still
// agree. A missing list is kNoList, whose name reads "none".
std::string NameFor(std::uint8_t form, char declaration, std::uint8_t person) {
    return std::string(HeadName(HeadFor(form, declaration, person)));
}

TEST(FormMap, TableUsesEveryHeadAndEachNameFindsItsHead) {
    std::set<HeadIndex> used;
    // Several rows may share a head, and the set counts it once. A head that no row uses leaves
    // the set smaller than kHeadCount.
    for (const FormMapRow& row : FormMapTable()) {
        for (const HeadIndex h : {row.fedTaxpayer, row.fedSpouse, row.qcTaxpayer, row.qcSpouse}) {
            if (h != kNoList) {
                used.insert(h);
            }
        }
    }
    EXPECT_EQ(used.size(), kHeadCount);

    for (std::size_t i = 0; i < kHeadCount; ++i) {
        const auto head = static_cast<HeadIndex>(i);
        // The round trip also demands distinct names: if two heads had the same one, FindHead
        // could return only one of them for it.
        EXPECT_EQ(FindHead(HeadName(head)), head);
    }
    EXPECT_EQ(FindHead("Fed0001"), std::nullopt);
}

/// A head's name says its return and person: Fed heads stand only in federal columns, Qc heads
/// only in Quebec columns, FedQc heads in both columns of the same row, and the last digit is the
/// person of the column (a couple's head ends in 1 in both columns).
TEST(FormMap, HeadNamesAgreeWithTheColumnsTheyStandIn) {
    for (const FormMapRow& row : FormMapTable()) {
        SCOPED_TRACE("form " + std::to_string(row.form));
        const auto check = [](HeadIndex h, std::string_view side, char person) {
            if (h == kNoList) {
                return;
            }
            const std::string_view name = HeadName(h);
            // A name ends in four digits, the last being the person: "FedQc2361" splits into
            // "FedQc" and "2361", "Qc0711" into "Qc" and "0711".
            const std::string_view prefix = name.substr(0, name.size() - 4);
            EXPECT_TRUE(prefix == side || prefix == "FedQc") << name;
            EXPECT_EQ(name.back(), person) << name;
        };
        // Both returns must share for a row to count as a couple's. A return without lists passes
        // this test too, because kNoList equals kNoList, so a row with a shared list in one return
        // and none in the other still qualifies.
        const bool couple = row.fedTaxpayer == row.fedSpouse && row.qcTaxpayer == row.qcSpouse;
        const char spouseDigit = couple ? '1' : '2';
        check(row.fedTaxpayer, "Fed", '1');
        check(row.fedSpouse, "Fed", spouseDigit);
        check(row.qcTaxpayer, "Qc", '1');
        check(row.qcSpouse, "Qc", spouseDigit);
        if (row.fedTaxpayer != kNoList && HeadName(row.fedTaxpayer).starts_with("FedQc")) {
            EXPECT_EQ(row.fedTaxpayer, row.qcTaxpayer);
            EXPECT_EQ(row.fedSpouse, row.qcSpouse);
        }
        // Both persons have a list or neither has, in each return.
        EXPECT_EQ(row.fedTaxpayer == kNoList, row.fedSpouse == kNoList);
        EXPECT_EQ(row.qcTaxpayer == kNoList, row.qcSpouse == kNoList);
    }
}

TEST(FormMap, SevenHeadsServeBothPersonsAndHaveNoSpouseTwin) {
    std::set<std::string_view> couple;
    for (const FormMapRow& row : FormMapTable()) {
        // Without the kNoList test, a return in which neither person has a list would look like a
        // shared one and add "none" to the set.
        if (row.fedTaxpayer != kNoList && row.fedTaxpayer == row.fedSpouse) {
            couple.insert(HeadName(row.fedTaxpayer));
        }
        if (row.qcTaxpayer != kNoList && row.qcTaxpayer == row.qcSpouse) {
            couple.insert(HeadName(row.qcTaxpayer));
        }
    }
    const std::set<std::string_view> expected = {"Fed0431", "Qc0431", "Fed1801",  "Qc1801",
                                                 "Fed1821", "Qc1821", "FedQc2361"};
    EXPECT_EQ(couple, expected);
    for (std::string_view name : expected) {
        std::string twin(name);
        // "Fed0431" becomes "Fed0432", a name that must not exist.
        twin.back() = '2';
        EXPECT_EQ(FindHead(twin), std::nullopt) << twin;
    }
}

// One look-up and the name of the head it must reach, or "none" when the form has no list in that
// return.
struct MappingCase {
    std::uint8_t form;
    char declaration;
    std::uint8_t person;
    const char* head;
};

TEST(FormMap, FormsReachTheirListsForEachReturnAndPerson) {
    // The rows show that a form number need not match the digits of its list: 71, 231 and 241 all
    // reach Fed071x, and form 79 reaches Fed0321 in the federal return but Qc0801 in the Quebec
    // one.
    const MappingCase cases[] = {
        {71, '1', 1, "Fed0711"},
        {71, '1', 2, "Fed0712"},
        {71, '3', 1, "Qc0711"},
        {231, '1', 1, "Fed0711"},
        {241, '1', 2, "Fed0712"},
        {231, '3', 2, "Qc0712"},
        {23, '1', 1, "Fed0751"},
        {75, '1', 1, "Fed0751"},
        {23, '3', 2, "Qc0752"},
        {79, '1', 1, "Fed0321"},
        {79, '3', 1, "Qc0801"},
        {79, '3', 2, "Qc0802"},
        {43, '1', 1, "Fed0431"},
        {43, '1', 2, "Fed0431"},
        {43, '3', 2, "Qc0431"},
        {180, '1', 2, "Fed1801"},
        {182, '3', 2, "Qc1821"},
        {236, '1', 1, "FedQc2361"},
        {236, '1', 2, "FedQc2361"},
        {236, '3', 1, "FedQc2361"},
        {236, '3', 2, "FedQc2361"},
        {7, '1', 2, "FedQc0072"},
        {7, '3', 2, "FedQc0072"},
        {246, '3', 1, "FedQc0081"},
        {29, '1', 1, "none"},
        {29, '3', 1, "Qc0291"},
        {33, '3', 1, "none"},
        {210, '3', 2, "none"},
        {213, '3', 1, "Qc2131"},
        {213, '1', 1, "Fed0731"},
        // Any return code other than "1" is the Quebec side, any person other than 1 the spouse.
        {71, 'X', 1, "Qc0711"},
        {29, '\0', 1, "Qc0291"},
        {71, '1', 0, "Fed0712"},
        {71, '1', 7, "Fed0712"},
        // Forms outside the table have no list.
        {0, '1', 1, "none"},
        {1, '3', 1, "none"},
        {255, '1', 1, "none"},
        {245, '3', 2, "none"},
    };
    for (const MappingCase& c : cases) {
        EXPECT_EQ(NameFor(c.form, c.declaration, c.person), c.head)
            << "form " << int(c.form) << " return " << c.declaration << " person " << int(c.person);
    }
}

TEST(FormMap, ClassOfFormsPerReturnCommonAndNotWritten) {
    // The expected class is 'S' for a form that is not written and '0' for one common to both
    // returns. Otherwise the return code itself comes back, even an unknown one such as 'X' or
    // that of a form without a list.
    const struct {
        std::uint8_t form;
        char declaration;
        char expected;
    } cases[] = {
        {6, '1', 'S'},  {6, '3', 'S'},  {7, '3', '0'},   {7, '1', '0'},  {236, '1', '0'},
        {71, '3', '3'}, {71, '1', '1'}, {87, '1', 'S'},  {87, '3', 'S'}, {71, 'X', 'X'},
        {29, '1', '1'}, {1, '3', '3'},  {255, '1', '1'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClassOf(c.form, c.declaration), c.expected)
            << "form " << int(c.form) << " return " << c.declaration;
    }

    std::vector<int> notWritten;
    std::vector<int> common;
    for (const FormMapRow& row : FormMapTable()) {
        if (row.cls == FormClass::NotWritten) {
            notWritten.push_back(row.form);
        } else if (row.cls == FormClass::Common) {
            common.push_back(row.form);
        }
    }
    // Vectors compare element by element, so besides the members this fixes their order: within
    // each class the rows must stand by rising form number.
    EXPECT_EQ(notWritten, (std::vector<int>{6, 34, 56, 66, 87, 90, 93, 100, 138, 142}));
    EXPECT_EQ(common, (std::vector<int>{7, 8, 9, 50, 97, 108, 122, 141, 177, 204, 205, 206, 209,
                                        230, 236, 237, 238, 239, 246}));
}

/// Every form number, return code and person finds the list and class its row gives: the lookup
/// by form number must agree with the rows for all 256 numbers, not only for the cases above.
TEST(FormMap, EveryFormFindsTheListAndClassOfItsRow) {
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
    for (int f = 0; f <= 255; ++f) {
        const auto form = static_cast<std::uint8_t>(f);
        const FormMapRow* row = FindFormMapRow(form);
        for (const char declaration : {'1', '3', 'X', '\0'}) {
            SCOPED_TRACE("form " + std::to_string(f) + " return " +
                         std::to_string(static_cast<int>(declaration)));
            const bool federal = declaration == '1';
            HeadIndex taxpayer = kNoList;
            HeadIndex spouse = kNoList;
            if (row != nullptr) {
                taxpayer = federal ? row->fedTaxpayer : row->qcTaxpayer;
                spouse = federal ? row->fedSpouse : row->qcSpouse;
            }
            EXPECT_EQ(HeadFor(form, declaration, 1), taxpayer);
            EXPECT_EQ(HeadFor(form, declaration, 2), spouse);
            EXPECT_EQ(HeadFor(form, declaration, 0), spouse);
            char cls = declaration;
            // The class of the row counts only if the form has a list in this return. The test on
            // taxpayer also guards the row pointer, since taxpayer differs from kNoList only when
            // a row was found.
            if (taxpayer != kNoList && row->cls == FormClass::Common) {
                cls = '0';
            } else if (taxpayer != kNoList && row->cls == FormClass::NotWritten) {
                cls = 'S';
            }
            EXPECT_EQ(ClassOf(form, declaration), cls);
            for (const std::uint8_t person : {1, 2}) {
                // '?' is not among the possible results, so an output that was left unset would be
                // noticed.
                char typMulti = '?';
                EXPECT_EQ(HeadAndClassOf(form, declaration, person, typMulti),
                          HeadFor(form, declaration, person));
                EXPECT_EQ(typMulti, cls);
            }
        }
    }
}

TEST(IsMultipage, SetsAgreeExactlyWithTheMappingTable) {
    int federal = 0;
    int quebec = 0;
    for (int f = 0; f <= 255; ++f) {
        const auto form = static_cast<std::uint8_t>(f);
        for (const char declaration : {'1', '3', 'X'}) {
            const bool hasList = HeadFor(form, declaration, 1) != kNoList;
            EXPECT_EQ(IsMultipage(form, declaration), hasList)
                << "form " << f << " return " << declaration;
            // Asking for the taxpayer alone is enough to define hasList only because the spouse
            // has a list in exactly the same cases.
            EXPECT_EQ(HeadFor(form, declaration, 2) != kNoList, hasList) << "form " << f;
        }
        federal += IsMultipage(form, '1') ? 1 : 0;
        quebec += IsMultipage(form, '3') ? 1 : 0;
    }
    // A form with lists in both returns is counted in both totals, so the two overlap. Adding or
    // removing a list in the table means changing these numbers.
    EXPECT_EQ(federal, 97);
    EXPECT_EQ(quebec, 102);

    // The list a writer walks holds the same forms, from 1 to 255, in order.
    for (const char declaration : {'1', '3', 'X'}) {
        std::vector<std::uint8_t> expected;
        for (int f = 1; f <= 255; ++f) {
            if (IsMultipage(static_cast<std::uint8_t>(f), declaration)) {
                expected.push_back(static_cast<std::uint8_t>(f));
            }
        }
        const std::span<const std::uint8_t> listed = MultipageForms(declaration);
        // std::span has no equality operator, so its content is copied into a vector for the
        // comparison, which also checks the order.
        EXPECT_EQ(std::vector<std::uint8_t>(listed.begin(), listed.end()), expected)
            << "return " << declaration;
    }
}

TEST(IsMultipage, SingleForms) {
    EXPECT_FALSE(IsMultipage(29, '1'));
    EXPECT_TRUE(IsMultipage(29, '3'));
    // A blank is not '1' and so counts as the Quebec return, where form 29 has a list.
    EXPECT_TRUE(IsMultipage(29, ' '));
    EXPECT_TRUE(IsMultipage(238, '1'));
    EXPECT_TRUE(IsMultipage(238, '3'));
    // Form 238 is multipage in both returns and yet absent from this set, so code that asks the
    // set directly instead of IsMultipage would miss it.
    EXPECT_FALSE(MultipageBothReturns().Contains(238)); // tested on its own
    EXPECT_TRUE(IsMultipage(33, '1'));
    EXPECT_FALSE(IsMultipage(33, '3'));
    EXPECT_FALSE(IsMultipage(0, '1'));
    EXPECT_FALSE(IsMultipage(255, '3'));
}

} // namespace
} // namespace qv97::multipage
