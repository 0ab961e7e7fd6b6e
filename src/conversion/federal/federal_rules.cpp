/** @file federal_rules.cpp The federal return's own carry-forward rules. */
#include "conversion/federal/federal_rules.h"

namespace qv97::conversion {

void ExceptionT1(const PersonView& /*p*/) {}
void ConvT1139(const PersonView& /*p*/, std::uint8_t /*NoFormT1139*/) {}
void Form019(const PersonView& /*p*/) {}
void Form078(const PersonView& /*p*/) {}
void Form220(const PersonView& /*p*/) {}
void ConvDonsDeCharite(ConversionContext& /*ctx*/) {}
void ConvFraisMedicaux(ConversionContext& /*ctx*/) {}

} // namespace qv97::conversion
