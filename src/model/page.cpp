/** @file page.cpp Clearing of a multipage page. */
#include "model/page.h"

namespace qv97::model {

void InitRecSummary(Forms& Rec) {
    Rec = Forms{};
}

} // namespace qv97::model
