/** @file step_trace.cpp The trace of the conversion's page steps and of the forms the rules
 * filled. */
#include "conversion/driver/step_trace.h"

#include "conversion/pages/page_rules.h"

#include <algorithm>

namespace qv97::conversion {

// The conversion runs exactly once whether or not a trace is kept; tracing only adds a page count
// before and after it.
void TracedConvMulti(const PersonView& p, std::uint8_t form) {
    TracedPageStep(p, form, [&] { conversion::ConvMulti(p, form); });
}

// Call it after the steps that record events for p, since it adds only forms that have none yet; a
// second call adds nothing.
void TraceFormsFilledByRules(ConversionContext& ctx, const PersonView& p) {
    Trace(ctx, [&](ConversionTrace& trace) {
        for (int form = 1; form <= kFormNumbers; ++form) {
            if (!p.Input(form)) {
                continue;
            }
            // Any action counts as a match, so a form whose sole event is PagesDropped gets no
            // entry here.
            const bool carried =
                std::any_of(trace.forms.begin(), trace.forms.end(), [&](const auto& e) {
                    return e.TypDeclar == p.TypDeclar() && e.person == p.Person() && e.form == form;
                });
            if (!carried) {
                // Count 0 sets these apart from converted page lists, which TracedPageStep records
                // only with at least one page.
                trace.forms.push_back({p.TypDeclar(), p.Person(), static_cast<std::uint8_t>(form),
                                       ConversionTrace::FormAction::Converted,
                                       ConversionTrace::DropReason::None, 0});
            }
        }
    });
}

} // namespace qv97::conversion
