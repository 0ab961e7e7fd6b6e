/** @file quebec_rules.h The Quebec return's own rules, the slots of form 174, the Quebec values
 * of last year that become federal ones, and the rebuilt list of Alt-Q transfer selections. */
#pragma once

#include "conversion/context/conversion_context.h"
#include "conversion/context/vocabulary.h"
#include "conversion/toolkit/person_view.h"

namespace qv97::conversion {

/// The special rules of one person of the Quebec return, after its generic transfer.
void ExceptionTp1(const PersonView& p);
/// The slots of Quebec form 174 of one person moved to this year's places.
void TransfertTo174Tp1(const PersonView& p);
/// The slots of federal form 174 of one person moved to this year's places (every client).
void TransfertTo174T1(const PersonView& p);
/// At the end of each pass of a client with a Quebec return, for person 1 then person 2 (CJ ends
/// at 2), each only when the pass converted that person: the Quebec pass captures last year's
/// Quebec values, the federal pass writes them into the federal return.
void Tp1LastYearToT1CurrentYear(ConversionContext& ctx);
/// After the Quebec persons: the Quebec values of both persons offered for federal fields,
/// collected in ConvAltQ (57 selections a person).
void TransfertAltQTp1(ConversionContext& ctx);
/// After the federal persons: the selections of ConvAltQ whose Quebec value still differs from
/// this year's federal value, rebuilt in TransSel (or none, unless field 12 or 3197 keeps them).
void TransfertAltQT1(ConversionContext& ctx);
/// Then the pages of Quebec form 63 against federal form 106, of the statements of income 71 to
/// 75 and of form 165 in both returns: each differing amount is added to TransSel after the
/// selections in use, never past its last place. The Quebec pages of forms 71 to 75 and 165 are
/// dropped once compared.
void TransfertAltQ106(ConversionContext& ctx);
void TransfertAltQ071(ConversionContext& ctx);
void TransfertAltQ072(ConversionContext& ctx);
void TransfertAltQ073(ConversionContext& ctx);
void TransfertAltQ074(ConversionContext& ctx);
void TransfertAltQ075(ConversionContext& ctx);
void TransfertAltQ165(ConversionContext& ctx);

} // namespace qv97::conversion
