/** @file vocabulary.h The names of the client model the messages use unqualified. */
#pragma once

namespace qv97::model {}

namespace qv97::messages {
// The client model's values and texts are the words the messages are built from: the whole of
// qv97::model is seen here unqualified, as if declared in qv97 itself.
using namespace qv97::model;
} // namespace qv97::messages
