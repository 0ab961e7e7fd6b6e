/** @file vocabulary.h The names of the client model, the page lists, the client store and the
 * conversion the shared test support uses unqualified. */
#pragma once

namespace qv97::model {}
namespace qv97::multipage {}
namespace qv97::store {}
namespace qv97::conversion {}

namespace qv97::test {
// The fixtures build whole clients and run whole conversions: the whole of qv97::model,
// qv97::multipage, qv97::store and qv97::conversion is seen here unqualified. The messages and
// the platform keep their prefixes (messages::, platform::).
using namespace qv97::model;
using namespace qv97::multipage;
using namespace qv97::store;
using namespace qv97::conversion;
} // namespace qv97::test
