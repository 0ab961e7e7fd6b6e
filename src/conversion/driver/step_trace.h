/** @file step_trace.h The trace of the conversion's steps, kept beside the driver so that the
 * driver reads as the order of the steps: what a step left of a form's pages, and the forms the
 * rules filled. Counted only when the context is asked to trace. */
#pragma once

#include "conversion/context/conversion_context.h"
#include "conversion/context/trace.h"
#include "conversion/context/vocabulary.h"
#include "conversion/driver/file_facts.h"
#include "conversion/toolkit/person_view.h"

#include <cstdint>

namespace qv97::conversion {

/// The pages of one form's list of a person, and how many of them are empty.
struct PageCount {
    int pages = 0;
    int empty = 0; ///< pages without any value, text or forced field
};

inline PageCount CountPages(const PersonView& p, std::uint8_t form) {
    PageCount count;
    for (TypFormsPtr page = p.FirstPage(form); page != nullptr; page = page->Next) {
        ++count.pages;
        count.empty += IsEmptyPage(page->Page) ? 1 : 0;
    }
    return count;
}

/// Runs one step of a form's pages and records what it left of them: the pages kept (and those
/// of them left empty), and the pages it dropped.
template <typename Step>
void TracedPageStep(const PersonView& p, std::uint8_t form, Step step) {
    ConversionContext& ctx = p.Context();
    if (ctx.trace == nullptr) {
        step();
        return;
    }
    const PageCount before = CountPages(p, form);
    step();
    const PageCount after = CountPages(p, form);
    using Trace = ConversionTrace;
    const auto record = [&](Trace::FormAction action, Trace::DropReason reason, int count) {
        ctx.trace->forms.push_back({p.TypDeclar(), p.Person(), form, action, reason, count});
    };
    if (after.pages > 0) {
        record(Trace::FormAction::Converted, Trace::DropReason::None, after.pages);
    }
    if (before.pages > after.pages) {
        record(Trace::FormAction::PagesDropped, Trace::DropReason::Rule,
               before.pages - after.pages);
    }
    if (after.empty > before.empty) {
        record(Trace::FormAction::PagesEmptied, Trace::DropReason::None,
               after.empty - before.empty);
    }
}

/// ConvMulti of one form, traced.
void TracedConvMulti(const PersonView& p, std::uint8_t form);

/// The forms of person p that hold data after the pass but received no value of the transfer:
/// the rules filled them.
void TraceFormsFilledByRules(ConversionContext& ctx, const PersonView& p);

} // namespace qv97::conversion
