/** @file page_rules.h The conversion of the pages of multipage forms: each page of last year
 * rebuilt for this year by its form's rule (rows closed up, dates moved on, codes re-mapped),
 * and the pages that must not be carried dropped. */
#pragma once

#include "conversion/rules/person_view.h"

#include <cstdint>

namespace qv97::conversion {

/// Runs every page of one federal form of the person through the form's rule. Form 63 is read
/// from the person's Quebec list.
void ConvMulti(const PersonView& p, std::uint8_t Form);
/// Keeps, of one Quebec form of the person, only the pages that still apply this year; their
/// contents are not changed.
void ConvMultiTp1(const PersonView& p, std::uint8_t Form);

} // namespace qv97::conversion
