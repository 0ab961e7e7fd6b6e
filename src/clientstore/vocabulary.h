/** @file vocabulary.h The names of the client model and the page lists the client store uses
 * unqualified. */
#pragma once

namespace qv97::model {}
namespace qv97::multipage {}

namespace qv97::store {
// The client model and its page lists are what the store reads and writes: the whole of
// qv97::model and qv97::multipage is seen here unqualified, as if declared in qv97 itself. The
// messages and the platform keep their prefixes (messages::, platform::).
using namespace qv97::model;
using namespace qv97::multipage;
} // namespace qv97::store
