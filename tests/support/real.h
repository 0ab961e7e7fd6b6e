/** @file real.h A value of the client tables written as a number in the tests: R(1200.5). */
#pragma once

#include "model/values.h"
#include "support/vocabulary.h"

namespace qv97::test {

/// The 6-byte real nearest to `v`, as the tables store it.
inline Real48 R(double v) {
    return Real48::FromDouble(v);
}

} // namespace qv97::test
