/** @file forms.cpp Clearing of a multipage page. */
#include "multipage/forms.h"

namespace qv97 {

void InitRecSummary(Forms& Rec) {
    Rec = Forms{};
}

} // namespace qv97
