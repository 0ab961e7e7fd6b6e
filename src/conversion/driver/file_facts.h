/** @file file_facts.h What a client file holds, in the terms of the preparer's report (forms in
 * use, page lists, notes, selections, the values at the fields of the conversion tables), and
 * what this year's file holds against last year's: the forms carried, converted, dropped and
 * emptied. */
#pragma once

#include "clientstore/client_record.h"
#include "conversion/context/conversion_context.h"
#include "conversion/context/trace.h"
#include "conversion/context/vocabulary.h"

#include <span>
#include <string>
#include <vector>

namespace qv97::conversion {

/// Which side of the conversion tables a client's values are read at.
enum class TableSide : std::uint8_t { LastYear, ThisYear };

/// Reads the facts of a client as the reader made it of its file: the model, its page lists and
/// the names of its notes. `side` picks the field of each row of the conversion tables.
FileFacts FactsOfClient(const ClientModel& c, const PageStore& pages,
                        std::vector<std::string> notes, TableSide side);

/// The facts of the client file made of these records, decoded in memory as a load decodes them
/// (no directory is touched) with the settings of the context.
FileFacts FactsOfRecords(ConversionContext& ctx, std::span<const FicClient> records);

/// This year's file against last year's, form by form, for each return and person: the forms
/// holding values of last year as they were (Carried, count: values), the page lists this year's
/// file holds (Converted, count: pages), the forms in use without either (Converted, count 0),
/// the pages of last year that this year's file does not hold (PagesDropped, with the reason
/// the trace gives) and the pages left empty (PagesEmptied). The lists of the section shared by
/// both returns have TypDeclar '0'. After a taxpayer died, this year's taxpayer is compared with
/// last year's spouse.
std::vector<ConversionTrace::FormEvent> FormsOfFiles(const ConversionTrace& trace);

/// The notes of last year's file that this year's file does not hold and that no step of the
/// conversion dropped or renamed (a note the save could not pack, for instance).
std::vector<std::string> NotesMissing(const ConversionTrace& trace);

/// A page without any value, text or forced field.
bool IsEmptyPage(const Forms& page);

} // namespace qv97::conversion
