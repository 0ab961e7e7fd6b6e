/** @file federal_rules.h The federal return's own carry-forward rules: loss balances reduced by
 * what was used, dates moved on one year, codes recoded, fields merged, the T1139 reserves into
 * their statement forms, and the gifts and medical expenses of the couple. */
#pragma once

#include "conversion/conversion_context.h"
#include "conversion/rules/person_view.h"

#include <cstdint>

namespace qv97::conversion {

/// The special rules of one person of the federal return, in their fixed order, after the
/// generic transfer has carried the person's values.
void ExceptionT1(const PersonView& p);
/// Carries the reserves of a T1139 form (216, 212, 217, 214 or 215) into the pages of its
/// statement form, then drops the T1139 form's pages.
void ConvT1139(const PersonView& p, std::uint8_t NoFormT1139);
/// Form 19: what is left of last year's amounts once this year's statements took their part.
void Form019(const PersonView& p);
/// Form 78: the same for the amounts of form 78.
void Form078(const PersonView& p);
/// Form 220: last year's first page of form 220 into this year's fields, then its pages dropped.
void Form220(const PersonView& p);
/// The charitable gifts of the couple, once per client after both persons.
void ConvDonsDeCharite(ConversionContext& ctx);
/// The medical expenses of the couple, once per client after both persons.
void ConvFraisMedicaux(ConversionContext& ctx);

} // namespace qv97::conversion
