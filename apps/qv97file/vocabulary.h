/** @file vocabulary.h The names of the client model, the page lists and the client store the
 * JSON form of a client file uses unqualified. */
#pragma once

namespace qv97::model {}
namespace qv97::multipage {}
namespace qv97::store {}

namespace qv97::clientjson {
// The JSON form shows the client model, its page lists and the store's records field by field:
// the whole of qv97::model, qv97::multipage and qv97::store is seen here unqualified. The
// messages and the platform keep their prefixes (messages::, platform::).
using namespace qv97::model;
using namespace qv97::multipage;
using namespace qv97::store;
} // namespace qv97::clientjson
