/** @file trace.h What a conversion did to one client, step by step, for the preparer's report:
 * forms carried, converted or dropped, the model client standing in, a deceased person handled,
 * notes kept or dropped and the Quebec selections rebuilt. Recorded only when asked for. */
#pragma once

#include "clientstore/client_store.h"
#include "conversion/context/vocabulary.h"
#include "model/values.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qv97::conversion {

/// What one client file holds, as far as the preparer's report tells it (conversion/file_facts.h
/// reads it from a client).
struct FileFacts {
    bool read = false; ///< the facts were taken
    /// The form flags packed as in the first record, form f at f - 1: bits 0 and 1 the form in
    /// use for the taxpayer and the spouse in the federal return, bits 4 and 5 in the Quebec one.
    std::array<std::uint8_t, kFormNumbers> formFlags{};
    /// One page list, as a dump of the file lists it; a list that several forms use is told
    /// once, under the first of them.
    struct PageList {
        char section = '1'; ///< '1' federal, '3' Quebec, '0' the lists both returns share
        std::uint8_t person = 1;
        std::uint8_t form = 0;
        int pages = 0;
        int empty = 0; ///< pages without any value, text or forced field
    };
    std::vector<PageList> pages;
    std::vector<std::string> notes; ///< the note files, by name
    int selections = 0;             ///< Alt-Q selections held
    /// The values at the fields of the conversion tables, one per data row and person (index 0
    /// the taxpayer): for last year's file at the row's field of last year, for this year's at
    /// the row's field of this year.
    std::array<std::vector<Real48>, 2> federalNumbers;
    std::array<std::vector<std::string>, 2> federalTexts;
    std::array<std::vector<Real48>, 2> quebecNumbers;
    /// The Quebec values that the federal return takes over: for last year's file the Quebec
    /// field of each row of that table, for this year's the federal field it goes to.
    std::array<std::vector<Real48>, 2> quebecToFederal;
    /// The gifts of the couple's donations form, row by row (their amounts).
    std::vector<double> gifts;
    /// The reserves of one page of a business statement (forms 71 to 75): the slots that
    /// receive the reserves of its T1139 form.
    struct Reserve {
        std::uint8_t form = 0;
        std::uint8_t person = 1;
        int page = 1;
        double amount = 0;  ///< "Montant"
        double claimed = 0; ///< "Provision"
        double income = 0;  ///< "Revenu"
    };
    std::vector<Reserve> reserves;
    /// The taxpayer's last and first names ("Last, First"), Windows code page.
    std::string taxpayer;
};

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
        int valued = 0; ///< of the pages dropped, those that held a value (files compared)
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
    /// What last year's file (or the model that stood in) held, as read.
    FileFacts lastYear;
    /// What this year's file holds, as written.
    FileFacts thisYear;
    /// What last year's file held that a sound file does not: records of unknown kinds, streams
    /// cut short. The reader skipped them or kept what it could read.
    store::FileDamage damage;
};

} // namespace qv97::conversion
