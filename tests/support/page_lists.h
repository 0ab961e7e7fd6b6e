/** @file page_lists.h The pages of a person's list of a form, added and read back in the tests. */
#pragma once

#include "model/page.h"
#include "multipage/page_store.h"
#include "support/vocabulary.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv97::test {

/// Appends a cleared page to a person's list of a form in a return and returns it for filling. A
/// form without a list in that return is a mistake of the test.
inline Forms& NewPage(PageStore& pages, std::uint8_t person, std::uint8_t form, char declaration) {
    TypFormsPtr last = LastPage(GetPtrMultiPage(pages, person, form, declaration, true));
    if (last == nullptr) {
        throw std::logic_error("form " + std::to_string(form) + " has no list in return " +
                               declaration);
    }
    return last->Page;
}

/// The pages of a person's list of a form in a return, in list order.
inline std::vector<Forms> PagesOf(PageStore& pages, std::uint8_t person, std::uint8_t form,
                                  char declaration) {
    std::vector<Forms> result;
    for (TypFormsPtr p = GetPtrMultiPage(pages, person, form, declaration, false); p != nullptr;
         p = p->Next) {
        result.push_back(p->Page);
    }
    return result;
}

} // namespace qv97::test
