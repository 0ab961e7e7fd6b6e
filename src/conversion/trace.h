/** @file trace.h What a conversion did to one client, step by step, for the preparer's report:
 * forms carried, converted or dropped, the model client standing in, a deceased person handled,
 * notes kept or dropped and the Quebec selections rebuilt. Recorded only when asked for. */
#pragma once

#include "conversion/vocabulary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv97::conversion {

/// The trace of one conversion. The engine fills it when the context points to one, and does no
/// work for it otherwise (one null check per step).
struct ConversionTrace {
    /// What a step did to one form of one person.
    enum class FormAction : std::uint8_t {
        Carried,      ///< values of last year carried into this year's form (count: values)
        Converted,    ///< pages rebuilt for this year by the form's rule (count: pages kept)
        PagesDropped, ///< pages of last year not carried (count: pages dropped)
        PagesEmptied, ///< pages kept by the form's rule but left without any value (count)
    };
    /// Why pages were dropped.
    enum class DropReason : std::uint8_t {
        None,
        NotCarried,          ///< the form is not carried into this year
        Deceased,            ///< the person died last year
        Rule,                ///< the form's own rule dropped them
        FederalPagesStandIn, ///< Quebec pages whose federal pages and selections stand for them
    };
    struct FormEvent {
        char TypDeclar = '1';    ///< '1' federal, '3' Quebec
        std::uint8_t person = 1; ///< 1 taxpayer, 2 spouse
        std::uint8_t form = 0;   ///< form number 1..255
        FormAction action = FormAction::Carried;
        DropReason reason = DropReason::None;
        int count = 0;
    };

    /// What became of one note of last year.
    enum class NoteAction : std::uint8_t {
        Kept,            ///< carried into this year's file
        Dropped,         ///< deleted: attached to a form, or a deceased person's own
        ReplacedByModel, ///< a standard text: this year's model text replaced the client's copy
        Renamed,         ///< the surviving spouse's note became the taxpayer's
    };
    struct NoteEvent {
        std::string name; ///< the note's file name, as on disk
        NoteAction action = NoteAction::Kept;
        std::string detail; ///< the new name of a renamed note, the reason of a dropped one
    };

    /// A person of last year who died, erased from one return.
    struct DeceasedEvent {
        char TypDeclar = '1';
        std::uint8_t person = 1;
        bool spouseTookTaxpayersPlace = false; ///< the taxpayer died: the spouse moved up
    };

    /// Last year's client had no file: last year's model client stood in.
    bool ModelStoodIn = false;
    /// Persons converted in the federal pass (1 when one of the couple died, else 2).
    int PersonsConverted = 0;
    /// The survivor of a couple is now widowed.
    bool Widowed = false;
    std::vector<DeceasedEvent> deceased;
    std::vector<FormEvent> forms;
    std::vector<NoteEvent> notes;
    /// Alt-Q selections (Quebec values offered to the federal return) in this year's file.
    int SelectionsRebuilt = 0;
    /// Alt-Q selections last year's file held.
    int SelectionsLastYear = 0;
    /// Alt-Q selections added from the comparison of Quebec pages with federal pages.
    int SelectionsFromPages = 0;
    /// Last year's Quebec values written into this year's federal return.
    int QuebecValuesToFederal = 0;
};

} // namespace qv97::conversion
