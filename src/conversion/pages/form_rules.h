/** @file form_rules.h The rules by which one page of a federal multipage form of last year
 * becomes this year's page. */
#pragma once

#include "conversion/context/vocabulary.h"
#include "conversion/pages/statement_family.h"
#include "model/page.h"

namespace qv97::conversion {

// Each rule reads last year's page RecSource and writes this year's page RecDest, which starts
// cleared: a field or text that the rule does not write is dropped, and no override entry is
// carried.

/// Form 8: fields 14 and 15 and text 1 kept.
void Form008(const Forms& RecSource, Forms& RecDest);
/// The rows of a statement page closed up; the rows of PosC keep their texts (forms 74, 75).
void Form023(const Forms& RecSource, Forms& RecDest);
/// Form 44: texts and amounts kept, its dates moved on a year, its five rows closed up.
void Form044(const Forms& RecSource, Forms& RecDest);
/// The rows of a statement page closed up; the amount of a row of PosC moves into its first
/// column (forms 71 to 73, 120, 129).
void Form047(const Forms& RecSource, Forms& RecDest);
/// Forms 50, 108, 122 and 141: text 1 alone.
void Form050(const Forms& RecSource, Forms& RecDest);
/// The business statements 71 to 75: the period's dates moved on, its code recoded, its reserves
/// kept or ended, its rows closed up; `row` gives the form's own field numbers.
void Form071To075(const StatementFamilyRow& row, const Forms& RecSource, Forms& RecDest);
/// Form 97: fields 17 and 18 and text 1 kept.
void Form097(const Forms& RecSource, Forms& RecDest);
/// Form 103: field 3 alone.
void Form103(const Forms& RecSource, Forms& RecDest);
/// Forms 106 and 63: the rows without an amount in their three closing columns closed up, two
/// pairs of amounts added together.
void Form106(const Forms& RecSource, Forms& RecDest);
void Form108(const Forms& RecSource, Forms& RecDest);
/// Forms 120, 121 and 47 (one list): texts kept, fields moved, rows closed up.
void Form120(const Forms& RecSource, Forms& RecDest);
void Form122(const Forms& RecSource, Forms& RecDest);
/// Forms 129 and 199 (one list): texts kept, one field moved, rows closed up.
void Form129(const Forms& RecSource, Forms& RecDest);
void Form141(const Forms& RecSource, Forms& RecDest);
/// Form 165: its dates moved on a year and its code recoded.
void Form165(const Forms& RecSource, Forms& RecDest);
/// Form 171: its twenty texts, each with its amount.
void Form171(const Forms& RecSource, Forms& RecDest);
/// Form 180 of the couple: its texts and amounts kept.
void Form180(const Forms& RecSource, Forms& RecDest);

} // namespace qv97::conversion
