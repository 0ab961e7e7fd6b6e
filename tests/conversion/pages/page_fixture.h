/** @file page_fixture.h Pages written as lists of their non-empty fields and texts, a whole-page
 * comparison that names each field that differs, and a context for the page passes. */
#pragma once

#include "conversion/pages/page_rules.h"
#include "support/rule_fixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv97::conversion::testing {

using Fields = std::vector<std::pair<int, double>>;
using Texts = std::vector<std::pair<int, std::string_view>>;

/// A page holding the given fields and texts, every other byte 0.
inline Forms PageOf(const Fields& fields, const Texts& texts = {}) {
    Forms page{};
    for (const auto& [k, value] : fields) {
        page.N[k] = Stored(value);
    }
    for (const auto& [k, text] : texts) {
        page.A[k].Assign(text);
    }
    return page;
}

/// The whole page as expected, byte for byte; a failure lists the fields, texts and override
/// entries that differ.
inline ::testing::AssertionResult SamePage(const Forms& actual, const Forms& expected) {
    if (std::memcmp(&actual, &expected, sizeof(Forms)) == 0) {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream out;
    for (int k = 1; k <= kPageNumeric; ++k) {
        if (!actual.N[k].SameBytes(expected.N[k])) {
            out << " field " << k << ": " << Value(actual.N[k]) << " instead of "
                << Value(expected.N[k]) << ";";
        }
    }
    for (int k = 1; k <= kPageAlpha; ++k) {
        if (std::memcmp(&actual.A[k], &expected.A[k], sizeof(TypAlpha)) != 0) {
            out << " text " << k << ": \"" << actual.A[k].view() << "\" instead of \""
                << expected.A[k].view() << "\";";
        }
    }
    for (int k = 1; k <= kPageOverrides; ++k) {
        if (std::memcmp(&actual.O[k], &expected.O[k], sizeof(OverrideEntry)) != 0) {
            out << " override entry " << k << " differs;";
        }
    }
    return ::testing::AssertionFailure() << "page differs:" << out.str();
}

/// A federal pass context (the taxpayer selected) with pages added whole.
class PagesTest : public RuleTest {
protected:
    explicit PagesTest(char TypDeclar = kFederal) : RuleTest(TypDeclar) {}

    void Add(std::uint8_t form, const Forms& page, char TypDeclar = kFederal,
             std::uint8_t person = 1) {
        AddPage(form, TypDeclar, person) = page;
    }
    bool Flag(int form, std::uint8_t person = 1) const {
        return (*ctx.client.TabInput)[person][form];
    }
    bool FlagTp1(int form, std::uint8_t person = 1) const {
        return (*ctx.client.TabInputTp1)[person][form];
    }
    /// ConvMulti of the form for a person of the federal return.
    void Federal(std::uint8_t form, std::uint8_t person = 1) {
        ConvMulti(PersonView(ctx, person), form);
    }
    /// ConvMultiTp1 of the form for a person of the Quebec return, the Quebec return selected
    /// as the Quebec pass does; the federal selection is put back afterwards.
    void Quebec(std::uint8_t form, std::uint8_t person = 1) {
        ctx.client.SelectDeclaration(kQuebec);
        ConvMultiTp1(PersonView(ctx, person), form);
        ctx.client.SelectDeclaration(kFederal);
    }
    /// Sets last year's Quebec field 1372 of a person.
    void Quebec1372(double value, std::uint8_t person = 1) {
        (*ctx.client.NTp1)[person][1372] = Stored(value);
    }
};

} // namespace qv97::conversion::testing
