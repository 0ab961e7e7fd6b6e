/** @file page_rules_test.cpp The page passes of both returns: which pages each keeping test drops,
 * how the lists are rebuilt, the survival of form 165, the person's form marks, and lists longer
 * than 256 pages. */
#include "page_fixture.h"

#include <cstring>

namespace qv97::conversion::testing {
namespace {

class PageRulesTest : public PagesTest {};

// A statement page of last year (and the person's Quebec field 1372): is it carried by the
// federal pass, by the Quebec pass?
struct KeepingCase {
    const char* name;
    std::uint8_t form;
    Fields page;
    double field1372;
    bool keptInFederal;
    bool keptInQuebec;
};

TEST_F(PageRulesTest, StatementPagesThatNoLongerApplyAreDroppedInEachReturn) {
    const KeepingCase cases[] = {
        {"71 with code 3 and no T1139 column", 71, {{5, 3}, {379, 0}}, 0, false, false},
        {"71 with code 3 and its T1139 column", 71, {{5, 3}, {379, 1}}, 0, true, true},
        {"71 with field 208 = 1 and no reserve", 71, {{208, 1}, {340, 0}}, 0, false, true},
        {"71, Quebec flag without amount", 71, {{46, 1}, {354, 0}, {340, 1}}, 0, true, false},
        {"71, Quebec flag without amount, field 1372 set", 71, {{46, 1}}, 5, true, true},
        {"72 with code 3 and no T1139 column", 72, {{100, 3}}, 0, false, false},
        {"72 with field 208 = 1 and no reserve", 72, {{208, 1}}, 0, false, true},
        {"72, Quebec flag without amount", 72, {{372, 1}}, 0, true, false},
        {"73 with code 3 and no T1139 column", 73, {{18, 3}}, 0, false, false},
        {"73 with field 208 = 1 and a reserve", 73, {{208, 1}, {284, 1}}, 0, true, true},
        {"73, Quebec flag without amount", 73, {{85, 1}}, 0, true, false},
        {"74 with field 208 = 1 and no reserve", 74, {{208, 1}, {309, 1}}, 0, false, true},
        {"74 with field 208 = 1 and a reserve", 74, {{208, 1}, {371, 5}}, 0, true, false},
        {"74 with code 3 and no T1139 column", 74, {{193, 3}, {200, 0}}, 0, false, false},
        {"75 with field 208 = 1 and a reserve", 75, {{208, 1}, {364, 5}}, 0, true, false},
        {"75, Quebec amount given", 75, {{208, 1}, {364, 5}, {204, 1}}, 0, true, true},
        {"75 with code 3 and no T1139 column", 75, {{73, 3}, {74, 0}}, 3, false, false},
        {"75 with code 3 and its T1139 column", 75, {{73, 3}, {74, 2}, {364, 1}}, 0, true, true},
    };
    for (const KeepingCase& c : cases) {
        SCOPED_TRACE(c.name);
        DetruitToutPtrMultipage(ctx.pages, ctx.client);
        Quebec1372(c.field1372);
        Add(c.form, PageOf(c.page), kFederal);
        Add(c.form, PageOf(c.page), kQuebec);
        Federal(c.form);
        Quebec(c.form);
        EXPECT_EQ(PagesOf(c.form, kFederal).size(), c.keptInFederal ? 1u : 0u);
        EXPECT_EQ(Flag(c.form), c.keptInFederal);
        EXPECT_EQ(PagesOf(c.form, kQuebec).size(), c.keptInQuebec ? 1u : 0u);
        EXPECT_FALSE(FlagTp1(c.form));
    }
}

TEST_F(PageRulesTest, KeptPagesStayInTheirOrder) {
    // Form 71 keeps field 53; the second page is dropped by both passes.
    for (const double mark : {1.0, 2.0, 3.0}) {
        Fields page = {{53, mark}};
        if (mark == 2.0) {
            page.insert(page.end(), {{5, 3}, {379, 0}});
        }
        Add(71, PageOf(page), kFederal);
        Add(71, PageOf(page), kQuebec);
    }
    Federal(71);
    Quebec(71);
    const std::vector<Forms> federal = PagesOf(71, kFederal);
    ASSERT_EQ(federal.size(), 2u);
    EXPECT_EQ(Value(federal[0].N[53]), 1.0);
    EXPECT_EQ(Value(federal[1].N[53]), 3.0);
    EXPECT_EQ(Value(federal[0].N[208]), 2.0); // and converted
    const std::vector<Forms> quebec = PagesOf(71, kQuebec);
    ASSERT_EQ(quebec.size(), 2u);
    EXPECT_EQ(Value(quebec[1].N[53]), 3.0);
    EXPECT_TRUE(quebec[1].N[208].IsZero()); // and not converted
}

TEST_F(PageRulesTest, TheQuebecPassKeepsItsPagesByteForByte) {
    Forms page = PageOf({{53, 1}, {460, 2}}, {{70, "all of it"}});
    page.O[1].SetNoElem(53);
    page.O[1].Cod = 3;
    page.A[2].len = 1;
    page.A[2].chars = {'x', 'y', 'z'}; // bytes past the length are not significant, and kept
    Add(72, page, kQuebec);
    Add(165, page, kQuebec);
    Add(165, page, kQuebec);
    Add(50, page, kQuebec); // a form without a Quebec keeping test: left as it is
    for (const std::uint8_t form : {72, 165, 50}) {
        Quebec(form);
        for (const Forms& kept : PagesOf(form, kQuebec)) {
            EXPECT_EQ(std::memcmp(&kept, &page, sizeof(Forms)), 0) << int{form};
        }
    }
    EXPECT_EQ(PagesOf(165, kQuebec).size(), 2u);
    EXPECT_EQ(PagesOf(50, kQuebec).size(), 1u);
}

// The pages of last year's form 165 (field 57, field 61 of each): how many each pass keeps.
struct SurvivalCase {
    const char* name;
    std::vector<std::pair<double, double>> pages;
    std::size_t keptInFederal;
    std::size_t keptInQuebec;
};

TEST_F(PageRulesTest, Form165GoesOnOnlyWithAPageAfterItsFirst) {
    const SurvivalCase cases[] = {
        {"a single page goes in both returns", {{0, 0}}, 0, 0},
        {"a second page that applies keeps both", {{1, 1}, {0, 0}}, 2, 2},
        {"a second page that does not apply takes the first with it", {{0, 0}, {1, 5}}, 0, 0},
        {"codes 1 to 3 apply", {{1, 2}, {1, 3}, {1, 9}}, 2, 2},
        // The federal pass always keeps the first page; the Quebec pass tests it too, and a
        // kept page after it is enough.
        {"a first page that does not apply", {{1, 9}, {0, 0}, {1, 2}}, 3, 2},
        {"only the first page applies", {{1, 1}, {1, 9}}, 0, 0},
        {"only the first page does not apply", {{1, 9}, {1, 1}}, 2, 1},
    };
    for (const SurvivalCase& c : cases) {
        SCOPED_TRACE(c.name);
        DetruitToutPtrMultipage(ctx.pages, ctx.client);
        (*ctx.client.TabInput)[1][165] = false;
        for (const auto& [field57, field61] : c.pages) {
            Add(165, PageOf({{57, field57}, {61, field61}}), kFederal);
            Add(165, PageOf({{57, field57}, {61, field61}}), kQuebec);
        }
        Federal(165);
        Quebec(165);
        EXPECT_EQ(PagesOf(165, kFederal).size(), c.keptInFederal);
        EXPECT_EQ(Flag(165), c.keptInFederal > 0);
        EXPECT_EQ(PagesOf(165, kQuebec).size(), c.keptInQuebec);
    }
}

TEST_F(PageRulesTest, Form044WithEveryPageClosedLosesItsPagesAndItsMark) {
    Add(44, PageOf({{117, 1}, {5, 1}}));
    Add(44, PageOf({{117, 1}}));
    Federal(44);
    EXPECT_TRUE(PagesOf(44).empty());
    EXPECT_FALSE(Flag(44));

    Add(44, PageOf({{117, 1}, {5, 1}}));
    Add(44, PageOf({{117, 2}, {5, 2}}));
    Federal(44);
    ASSERT_EQ(PagesOf(44).size(), 1u);
    EXPECT_EQ(Value(PagesOf(44)[0].N[5]), 2.0);
    EXPECT_TRUE(Flag(44));
}

TEST_F(PageRulesTest, FormsWithPagesAreMarkedForTheirPerson) {
    Add(120, PageOf({{5, 1}}), kFederal, 2);
    Add(220, PageOf({{29, 1}}), kFederal, 2);
    Add(220, PageOf({{47, 1}}), kFederal, 2);
    Add(180, PageOf({{150, 1}})); // one list for the couple
    for (const std::uint8_t form : {8, 71, 120, 220, 180}) {
        Federal(form, 2);
    }
    EXPECT_FALSE(Flag(8, 2)); // no pages: no mark
    EXPECT_FALSE(Flag(71, 2));
    EXPECT_TRUE(Flag(120, 2));
    EXPECT_TRUE(Flag(121, 2)); // form 121 shares form 120's pages
    EXPECT_FALSE(Flag(120, 1));
    EXPECT_TRUE(Flag(220, 2));
    EXPECT_TRUE(Flag(180, 2));
    EXPECT_FALSE(Flag(180, 1));
    // A form without a rule keeps its page count, every page emptied.
    const std::vector<Forms> form220 = PagesOf(220, kFederal, 2);
    ASSERT_EQ(form220.size(), 2u);
    for (const Forms& page : form220) {
        EXPECT_TRUE(SamePage(page, PageOf({})));
    }
    EXPECT_EQ(Value(PagesOf(180).at(0).N[150]), 1.0);
    EXPECT_EQ(ctx.client.CJ, 1);
    EXPECT_EQ(ctx.client.TypDeclar, kFederal);
}

TEST_F(PageRulesTest, ListsLongerThan256PagesAreConvertedPageByPage) {
    constexpr int kPages = 300;
    for (int i = 1; i <= kPages; ++i) {
        Add(103, PageOf({{3, i}}));
        // Every third statement page has closed without its T1139 column.
        Fields statement = {{53, i}};
        if (i % 3 == 0) {
            statement.insert(statement.end(), {{5, 3}, {379, 0}});
        }
        Add(71, PageOf(statement));
        Add(71, PageOf(statement), kQuebec);
    }
    Federal(103);
    Federal(71);
    Quebec(71);

    const std::vector<Forms> form103 = PagesOf(103);
    ASSERT_EQ(form103.size(), static_cast<std::size_t>(kPages));
    for (int i = 1; i <= kPages; ++i) {
        EXPECT_EQ(Value(form103[i - 1].N[3]), i);
    }
    for (const char TypDeclar : {kFederal, kQuebec}) {
        const std::vector<Forms> form71 = PagesOf(71, TypDeclar);
        ASSERT_EQ(form71.size(), static_cast<std::size_t>(kPages - kPages / 3));
        std::size_t kept = 0;
        for (int i = 1; i <= kPages; ++i) {
            if (i % 3 != 0) {
                EXPECT_EQ(Value(form71[kept].N[53]), i);
                ++kept;
            }
        }
    }
}

} // namespace
} // namespace qv97::conversion::testing
