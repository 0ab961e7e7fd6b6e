/** @file vocabulary.h The names of the client model, the page lists, the client store and the
 * conversion the batch uses unqualified. */
#pragma once

namespace qv97::model {}
namespace qv97::multipage {}
namespace qv97::store {}
namespace qv97::conversion {}

namespace qv97::batch {
// The batch runs whole conversions of whole clients: the whole of qv97::model, qv97::multipage,
// qv97::store and qv97::conversion is seen here unqualified, as if declared in qv97 itself. The
// messages and the platform keep their prefixes (messages::, platform::).
using namespace qv97::model;
using namespace qv97::multipage;
using namespace qv97::store;
using namespace qv97::conversion;
} // namespace qv97::batch
