/** @file vocabulary.h The names of the client model, the page lists and the client store the
 * conversion uses unqualified. */
#pragma once

namespace qv97::model {}
namespace qv97::multipage {}
namespace qv97::store {}

namespace qv97::conversion {
// The client model, its page lists and the client store are the words every rule and the driver
// are written in: the whole of qv97::model, qv97::multipage and qv97::store is seen here
// unqualified, as if declared in qv97 itself (conversion::kFederal names the model's kFederal).
// The messages and the platform keep their prefixes (messages::, platform::).
using namespace qv97::model;
using namespace qv97::multipage;
using namespace qv97::store;
} // namespace qv97::conversion
