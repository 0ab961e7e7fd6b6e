/** @file federal_rules.h The federal return's own carry-forward rules: loss balances reduced by
 * what was used, dates moved on one year, codes recoded, fields merged, the T1139 reserves into
 * their statement forms, and the gifts and medical expenses of the couple. */
#pragma once

#include "conversion/context/conversion_context.h"
#include "conversion/context/vocabulary.h"
#include "conversion/toolkit/person_view.h"
#include "model/client_model.h"

#include <cstdint>

namespace qv97::conversion {

/// For each of the first four pages of a statement form, the T1139 column it takes its reserves
/// from (1-based; 0 for none).
using TypEtat = OneBased<std::uint8_t, 4>;

/// The special rules of one person of the federal return, in their fixed order, after the
/// generic transfer has carried the person's values.
void ExceptionT1(const PersonView& p);
/// Carries the reserves of a T1139 form (216, 212, 217, 214 or 215) into the pages of its
/// statement form, then drops the T1139 form's pages.
void ConvT1139(const PersonView& p, std::uint8_t NoFormT1139);
/// The T1139 column of each of the first four pages of a statement form (71 to 75): the column
/// its page names, or the page's own number. False, and Etat all 0, for a form without pages or
/// any other form.
bool SetEtat(const PersonView& p, std::uint8_t NoFormEtat, TypEtat& Etat);
/// Stores a T1139 column's amount and income (kept from going negative) and its reserve in page
/// NoPage (1-based) of a statement form; nothing when the form has fewer pages.
void ReportToEtat(const PersonView& p, std::uint8_t NoFormEtat, std::uint8_t NoPage, double Montant,
                  double Provision, double Revenu);
/// Last year's form 19 folded into this year's returns: its amounts taken back from the
/// statement pages they came from or totalled in field 78, its carried amounts into this year's
/// rows of form 78.
void Form019(const PersonView& p);
/// Last year's rows of form 78 folded the same way into the statement pages and field 78.
void Form078(const PersonView& p);
/// Keeps the person's first page of form 220 as last year left it, before the page pass
/// rebuilds the form; Form220 reads it.
void KeepLastYearsForm220(const PersonView& p);
/// Form 220: field 4753 tells whether last year's first page of form 220 (as kept by
/// KeepLastYearsForm220) showed amounts; then the form's pages are dropped.
void Form220(const PersonView& p);
/// The charitable gifts of the couple (joint form 182), once per client after both persons: the
/// filled rows of last year's page close up from row 19 on, on a page of their own.
void ConvDonsDeCharite(ConversionContext& ctx);
/// The medical expenses of the couple (joint form 43), once per client after both persons: only
/// texts 39 and 40 of last year's page are carried.
void ConvFraisMedicaux(ConversionContext& ctx);

} // namespace qv97::conversion
