/** @file vocabulary.h The names of the client model the page lists use unqualified. */
#pragma once

namespace qv97::model {}

namespace qv97::multipage {
// The client model's values, tables and pages are the words every page list is written in: the
// whole of qv97::model is seen here unqualified, as if declared in qv97 itself.
using namespace qv97::model;
} // namespace qv97::multipage
