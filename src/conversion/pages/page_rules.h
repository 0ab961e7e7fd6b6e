/** @file page_rules.h The conversion of the pages of multipage forms: each page of last year
 * rebuilt for this year by its form's rule (rows closed up, dates moved on, codes re-mapped),
 * and the pages that must not be carried dropped. */
#pragma once

#include "conversion/context/vocabulary.h"
#include "conversion/toolkit/person_view.h"

#include <cstdint>

namespace qv97::conversion {

/// Runs every page of one federal form of the person (a view of the federal return) through the
/// form's rule; forms 44, 71 to 75 and 165 keep only the pages that still apply. Form 63 is read
/// from the person's Quebec list. Marks the form as holding data when it has pages (form 120
/// marks 121 too) and clears the mark again when none is kept.
void ConvMulti(const PersonView& p, std::uint8_t Form);
/// Keeps, of one Quebec form of the person (forms 71 to 75 and 165), only the pages that still
/// apply this year, byte for byte; other forms are left as they are. The marks are not touched.
void ConvMultiTp1(const PersonView& p, std::uint8_t Form);

} // namespace qv97::conversion
