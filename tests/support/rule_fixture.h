/** @file rule_fixture.h A conversion context ready for one pass, for the tests of the rule
 * families: every client table allocated, last year's tables and this year's work tables at
 * hand, and pages added to a person's list in one call. */
#pragma once

#include "conversion/context/conversion_context.h"
#include "conversion/toolkit/person_view.h"
#include "model/page.h"
#include "multipage/page_store.h"
#include "platform/ui.h"
#include "support/page_lists.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv97::conversion::testing {

/// A context in the state a pass gives its rules: the tables allocated and cleared, the return
/// selected, N2 and A2 empty (this year's model stands in as zeros and empty texts). Tests write
/// last year's values with Last/LastText and read this year's with p.N2 / p.A2.
class RuleTest : public ::testing::Test {
protected:
    explicit RuleTest(char TypDeclar = kFederal)
        : ctx(std::make_unique<platform::ScriptedUserInterface>()) {
        ctx.client.AllocateTables();
        ctx.N2 = std::make_unique<TableNumerique>();
        ctx.A2 = std::make_unique<TableAlpha>();
        ctx.quebec.ConvAltQ = std::make_unique<TransfertSel>();
        ctx.client.SelectDeclaration(TypDeclar);
        ctx.client.SetPerson(1);
    }

    /// Person 1 (taxpayer) or 2 (spouse) of the selected return.
    PersonView Person(std::uint8_t person = 1) { return PersonView(ctx, person); }

    /// Sets last year's numeric field k of a person in the selected return.
    void Last(int k, double value, std::uint8_t person = 1) {
        (*ctx.client.N)[person][k] = Stored(value);
    }
    /// Sets last year's text field k of a person in the selected return.
    void LastText(int k, std::string_view text, std::uint8_t person = 1) {
        (*ctx.client.A)[person][k] = TypAlpha(text);
    }

    /// Appends a cleared page to a person's list of a form and returns it for filling. A form
    /// without a list in that return is a mistake of the test.
    Forms& AddPage(std::uint8_t form, char TypDeclar = kFederal, std::uint8_t person = 1) {
        return test::NewPage(ctx.pages, person, form, TypDeclar);
    }
    /// The pages of a person's list of a form, in order.
    std::vector<Forms> PagesOf(std::uint8_t form, char TypDeclar = kFederal,
                               std::uint8_t person = 1) {
        return test::PagesOf(ctx.pages, person, form, TypDeclar);
    }

    ConversionContext ctx;
};

} // namespace qv97::conversion::testing
