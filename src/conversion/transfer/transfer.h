/** @file transfer.h The generic carry-forward of one person: every value that keeps its meaning
 * is copied from last year's field number to this year's through the conversion tables, and the
 * forms that receive a value are marked as holding data. */
#pragma once

#include "conversion/context/conversion_context.h"
#include "conversion/context/vocabulary.h"

namespace qv97::conversion {

// Each works on person CJ of the current return: it reads last year's tables N and A and writes
// the work tables N2 and A2. Every field of a table is copied, a zero or an empty text too, so
// last year's value always replaces the model's. A form is marked as holding data (TabInput for
// the federal return, TabInputTp1 for the Quebec return) when one of its fields received a
// non-zero number or a non-empty text; a mark is never taken back, except that of form 77.

/// Federal numeric values (TabNumT1). Fields 508, 385, 1168, 4100, 4101, 4103, 4104 and 4105 do
/// not mark their form by themselves; form 77 stays marked only when field 218 is exactly 1; and
/// field 6 of the converted person is 1.
void TransfertDataNumT1(ConversionContext& ctx);
/// Federal texts (TabAlphaT1).
void TransfertDataAlphaT1(ConversionContext& ctx);
/// Quebec numeric values (TabNumTP1).
void TransfertDataNumTP1(ConversionContext& ctx);

} // namespace qv97::conversion
