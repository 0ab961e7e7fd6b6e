/** @file quebec_rules.h The Quebec return's own rules, the slots of form 174, the Quebec values
 * of last year that become federal ones, and the rebuilt list of Alt-Q transfer selections. */
#pragma once

#include "conversion/conversion_context.h"
#include "conversion/rules/person_view.h"

namespace qv97::conversion {

/// The special rules of one person of the Quebec return, after its generic transfer.
void ExceptionTp1(const PersonView& p);
/// The slots of Quebec form 174 of one person moved to this year's places.
void TransfertTo174Tp1(const PersonView& p);
/// The slots of federal form 174 of one person moved to this year's places (every client).
void TransfertTo174T1(const PersonView& p);
/// At the end of each pass of a client with a Quebec return, for person 1 then person 2: the
/// Quebec pass captures last year's Quebec values, the federal pass writes them into the
/// federal return.
void Tp1LastYearToT1CurrentYear(ConversionContext& ctx);
/// After the Quebec persons: the Alt-Q selections of the Quebec return rebuilt in ConvAltQ.
void TransfertAltQTp1(ConversionContext& ctx);
/// After the federal persons: the Alt-Q selections of the federal values, then those of the
/// pages of forms 106, 71 to 75 and 165 compared with their Quebec pages.
void TransfertAltQT1(ConversionContext& ctx);
void TransfertAltQ106(ConversionContext& ctx);
void TransfertAltQ071(ConversionContext& ctx);
void TransfertAltQ072(ConversionContext& ctx);
void TransfertAltQ073(ConversionContext& ctx);
void TransfertAltQ074(ConversionContext& ctx);
void TransfertAltQ075(ConversionContext& ctx);
void TransfertAltQ165(ConversionContext& ctx);

} // namespace qv97::conversion
