/** @file quebec_rules.cpp The Quebec return's own rules and the values carried between the two
 * returns. */
#include "conversion/quebec/quebec_rules.h"

namespace qv97::conversion {

void ExceptionTp1(const PersonView& /*p*/) {}
void TransfertTo174Tp1(const PersonView& /*p*/) {}
void TransfertTo174T1(const PersonView& /*p*/) {}
void Tp1LastYearToT1CurrentYear(ConversionContext& /*ctx*/) {}
void TransfertAltQTp1(ConversionContext& /*ctx*/) {}
void TransfertAltQT1(ConversionContext& /*ctx*/) {}
void TransfertAltQ106(ConversionContext& /*ctx*/) {}
void TransfertAltQ071(ConversionContext& /*ctx*/) {}
void TransfertAltQ072(ConversionContext& /*ctx*/) {}
void TransfertAltQ073(ConversionContext& /*ctx*/) {}
void TransfertAltQ074(ConversionContext& /*ctx*/) {}
void TransfertAltQ075(ConversionContext& /*ctx*/) {}
void TransfertAltQ165(ConversionContext& /*ctx*/) {}

} // namespace qv97::conversion
