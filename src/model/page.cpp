/** @file page.cpp Clearing of a multipage page. */
#include "model/page.h"

namespace qv97 {

void InitRecSummary(Forms& Rec) {
    Rec = Forms{};
}

} // namespace qv97
