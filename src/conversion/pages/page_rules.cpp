/** @file page_rules.cpp The per-form conversion of the pages of multipage forms. */
#include "conversion/pages/page_rules.h"

namespace qv97::conversion {

void ConvMulti(const PersonView& /*p*/, std::uint8_t /*Form*/) {}
void ConvMultiTp1(const PersonView& /*p*/, std::uint8_t /*Form*/) {}

} // namespace qv97::conversion
