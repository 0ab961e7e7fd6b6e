/** @file file_facts.cpp The facts of a client file, read from the client the reader made of it,
 * and this year's file compared with last year's form by form. */
#include "conversion/driver/file_facts.h"

#include "clientstore/reader.h"
#include "conversion/quebec/tab_tp1_to_t1.h"
#include "conversion/toolkit/gift_rows.h"
#include "conversion/toolkit/pair_table.h"
#include "conversion/toolkit/statement_slots.h"
#include "conversion/transfer/tab_alpha_t1.h"
#include "conversion/transfer/tab_num_t1.h"
#include "conversion/transfer/tab_num_tp1.h"
#include "model/well_known_fields.h"
#include "multipage/form_map.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace qv97::conversion {

namespace {

using Trace = ConversionTrace;
using Event = ConversionTrace::FormEvent;

// Reduces a client to a FileFacts and compares the facts of two years. FactsOfClient takes them
// from loaded tables and page lists; FactsOfRecords first decodes a file's records into a client
// of its own and then calls it. FormsOfFiles and NotesMissing work on the two FileFacts in the
// trace and return nothing unless both were read. Values of the two years can be compared by
// position, because both sides are collected in the row order of the same conversion tables.
constexpr std::uint8_t kFederalInUse = 0x01; ///< packed flag of the taxpayer; the spouse's next
// Both masks follow the bit order of FillFormFlags: table 0 (TabInput) starts at bit 0 and table 2
// (TabInputTp1) at bit 4. Changing the order of the tables there means changing these.
constexpr std::uint8_t kQuebecInUse = 0x10;

/// The three sections of the page lists, as a dump shows them.
struct Section {
    char section;
    char declaration; ///< the return whose lists the section reads
    bool shared;      ///< the lists both returns share
};
// The shared lists are reached through the federal return alone, so they are told once. The
// characters of the other two sections must equal kFederal and kQuebec, since HasPagesIn looks a
// section up by its return.
constexpr Section kSections[] = {
    {'1', kFederal, false}, {'0', kFederal, true}, {'3', kQuebec, false}};

/// Calls f(row index among the data rows, form) for each data row of a conversion table.
template <typename F>
void ForEachDataRow(std::span<const TypPair> table, F f) {
    // Counts data rows only, so an index given to f is also the position of that row in the
    // vectors that TableValues fills.
    std::size_t index = 0;
    std::size_t groupStart = 0;
    for (const TypPair& row : table) {
        // A marker closes the group before it and names its form in the current-year column. For
        // the rows a, b, marker 5, c, marker 9 the calls are f(0, 5), f(1, 5) and f(2, 9). Rows
        // after the last marker would get no call.
        if (IsMarker(row)) {
            for (std::size_t i = groupStart; i < index; ++i) {
                f(i, static_cast<std::uint8_t>(row[TabCurrentYear]));
            }
            groupStart = index;
        } else {
            ++index;
        }
    }
}

// Flattens one conversion table into a vector per person, reading the fields of the column that
// belongs to the side. Every data row adds one element, empty or not; leaving out the empty ones
// would shift the positions and break the comparison of the years.
template <typename Table, typename Value, typename Convert>
void TableValues(std::span<const TypPair> table, const Table& values, TableSide side,
                 std::array<std::vector<Value>, 2>& out, Convert convert) {
    const int column = side == TableSide::LastYear ? TabLastYear : TabCurrentYear;
    for (std::uint8_t person = 1; person <= kPersons; ++person) {
        auto& row = out[person - 1U];
        row.clear();
        for (const TypPair& pair : table) {
            if (!IsMarker(pair)) {
                row.push_back(convert(values[person][pair[column]]));
            }
        }
    }
}

bool IsEmpty(const Real48& value) {
    return value.IsZero();
}
bool IsEmpty(const std::string& value) {
    return value.empty();
}

/// The persons of this year's return and the persons of last year's they come from: after the
/// taxpayer died the spouse stands in the taxpayer's place, and a person who died has no one.
struct PersonMap {
    std::array<std::uint8_t, 3> lastOf{0, 1, 2}; ///< this year's person -> last year's (0: none)
    std::array<std::uint8_t, 3> thisOf{0, 1, 2}; ///< last year's person -> this year's (0: none)
};

// Starts with each person mapped to himself and changes that only for deaths recorded for this
// return, so the two returns can have different maps. Element 0 is a filler, as persons count from
// 1.
PersonMap PersonsOf(const Trace& trace, char declaration) {
    PersonMap map;
    for (const Trace::DeceasedEvent& d : trace.deceased) {
        if (d.TypDeclar != declaration) {
            continue;
        }
        if (d.person == kSpouse) {
            map.lastOf[kSpouse] = 0;
            map.thisOf[kSpouse] = 0;
        } else {
            // The taxpayer died: this year's person 1 comes from last year's 2, and this year's 2
            // from no one. The other way round, last year's 1 goes nowhere and last year's 2
            // becomes 1.
            map.lastOf = {std::uint8_t{0}, kSpouse, std::uint8_t{0}};
            map.thisOf = {std::uint8_t{0}, std::uint8_t{0}, kTaxpayer};
        }
    }
    return map;
}

/// Counts, per person and form, the values of this year's file at a table's fields that are
/// those of last year's file at the row's field of last year.
template <typename Value>
void CountCarried(std::span<const TypPair> table, const std::array<std::vector<Value>, 2>& last,
                  const std::array<std::vector<Value>, 2>& now, char declaration,
                  const PersonMap& persons, std::vector<Event>& out) {
    for (std::uint8_t person = 1; person <= kPersons; ++person) {
        const std::uint8_t from = persons.lastOf[person];
        const auto& values = now[person - 1U];
        std::map<std::uint8_t, int> byForm;
        ForEachDataRow(table, [&](std::size_t i, std::uint8_t form) {
            // With no person of last year, or a vector too short to hold this row, there is
            // nothing to compare; the test of from must come first, because from - 1 is used as an
            // index.
            if (from == 0 || i >= values.size() || i >= last[from - 1U].size()) {
                return;
            }
            // A field that is empty in both years is equal too, but nothing was carried, so it
            // does not count.
            if (!IsEmpty(values[i]) && values[i] == last[from - 1U][i]) {
                ++byForm[form];
            }
        });
        for (const auto& [byFormKey, count] : byForm) {
            const std::uint8_t form = byFormKey; // clang 14 cannot capture a binding in a lambda
            // The federal return is counted twice, for its numbers and for its texts, and both go
            // into one event: 3 equal numbers and 2 equal texts of a form give a count of 5.
            const auto same = std::find_if(out.begin(), out.end(), [&](const Event& e) {
                return e.action == Trace::FormAction::Carried && e.TypDeclar == declaration &&
                       e.person == person && e.form == form;
            });
            if (same != out.end()) {
                same->count += count;
            } else {
                out.push_back({declaration, person, form, Trace::FormAction::Carried,
                               Trace::DropReason::None, count});
            }
        }
    }
}

const FileFacts::PageList* FindList(const FileFacts& facts, char section, std::uint8_t person,
                                    std::uint8_t form) {
    // The result points into facts.pages and holds only as long as that vector is not changed.
    const auto it = std::find_if(facts.pages.begin(), facts.pages.end(), [&](const auto& l) {
        return l.section == section && l.person == person && l.form == form;
    });
    return it == facts.pages.end() ? nullptr : &*it;
}

/// Why the trace says pages of a form were dropped (the person as last year or as this year).
Trace::DropReason DropReasonOf(const Trace& trace, char section, std::uint8_t lastPerson,
                               std::uint8_t thisPerson, std::uint8_t form) {
    for (const Event& e : trace.forms) {
        // Section '0' belongs to both returns, so an event of either one can explain its pages.
        // The first event that matches gives the reason.
        const bool sameReturn = section == '0' || e.TypDeclar == section;
        if (e.action == Trace::FormAction::PagesDropped && e.form == form && sameReturn &&
            (e.person == lastPerson || e.person == thisPerson)) {
            return e.reason;
        }
    }
    // With no event to go by, the reason follows from the person map: a person who has no place
    // this year is deceased, and for the others a rule is taken as the cause.
    return thisPerson == 0 ? Trace::DropReason::Deceased : Trace::DropReason::Rule;
}

/// The sections of a return's page lists: its own and the shared one.
bool HasPagesIn(const FileFacts& facts, char declaration, std::uint8_t person, std::uint8_t form) {
    return FindList(facts, declaration, person, form) != nullptr ||
           FindList(facts, '0', person, form) != nullptr;
}

void PageEvents(const Trace& trace, std::vector<Event>& out) {
    const FileFacts& last = trace.lastYear;
    const FileFacts& now = trace.thisYear;
    for (const FileFacts::PageList& list : now.pages) {
        out.push_back({list.section, list.person, list.form, Trace::FormAction::Converted,
                       Trace::DropReason::None, list.pages});
    }
    for (const FileFacts::PageList& list : last.pages) {
        // The shared section follows the federal person map, as does the federal one.
        const char declaration = list.section == kQuebec ? kQuebec : kFederal;
        const std::uint8_t to = PersonsOf(trace, declaration).thisOf[list.person];
        const FileFacts::PageList* kept =
            to == 0 ? nullptr : FindList(now, list.section, to, list.form);
        const int pagesNow = kept == nullptr ? 0 : kept->pages;
        // Example: 5 pages of which 1 empty last year, 3 of which 1 empty now. Two pages are
        // dropped, and as 4 had values and 2 still have, the last number of the event is 2 as
        // well.
        if (list.pages > pagesNow) {
            const int valuedNow = kept == nullptr ? 0 : kept->pages - kept->empty;
            // This event carries last year's person, who may have no place this year; the other
            // page events carry this year's.
            out.push_back({list.section, list.person, list.form, Trace::FormAction::PagesDropped,
                           DropReasonOf(trace, list.section, list.person, to, list.form),
                           list.pages - pagesNow,
                           std::max(0, list.pages - list.empty - valuedNow)});
        }
    }
    for (const FileFacts::PageList& list : now.pages) {
        const char declaration = list.section == kQuebec ? kQuebec : kFederal;
        const std::uint8_t from = PersonsOf(trace, declaration).lastOf[list.person];
        const FileFacts::PageList* before =
            from == 0 ? nullptr : FindList(last, list.section, from, list.form);
        const int emptyBefore = before == nullptr ? 0 : before->empty;
        // Only the increase is told: 1 empty page before and 3 now give a count of 2. Without a
        // list of last year all the empty pages count.
        if (list.empty > emptyBefore) {
            out.push_back({list.section, list.person, list.form, Trace::FormAction::PagesEmptied,
                           Trace::DropReason::None, list.empty - emptyBefore});
        }
    }
}

/// The forms in use this year that hold neither values carried as they were nor pages: a rule
/// alone filled them (a reserve computed, a selection rebuilt).
void FormsInUseByRules(const FileFacts& now, std::vector<Event>& out) {
    for (const char declaration : {kFederal, kQuebec}) {
        const std::uint8_t inUse = declaration == kFederal ? kFederalInUse : kQuebecInUse;
        for (std::uint8_t person = 1; person <= kPersons; ++person) {
            for (int f = 1; f <= kFormNumbers; ++f) {
                const auto form = static_cast<std::uint8_t>(f);
                // The spouse's bit is next to the taxpayer's: 0x02 for the federal return and 0x20
                // for the Quebec one.
                const std::uint8_t bit = static_cast<std::uint8_t>(inUse << (person - 1U));
                if ((now.formFlags[static_cast<std::size_t>(f - 1)] & bit) == 0 ||
                    HasPagesIn(now, declaration, person, form)) {
                    continue;
                }
                // Relies on the Carried events already being in the list; run before CountCarried,
                // this would report forms with carried values as filled by a rule.
                const bool carried = std::any_of(out.begin(), out.end(), [&](const Event& e) {
                    return e.action == Trace::FormAction::Carried && e.TypDeclar == declaration &&
                           e.person == person && e.form == form;
                });
                if (!carried) {
                    // The count of 0 tells that there are neither carried values nor pages behind
                    // this event.
                    out.push_back({declaration, person, form, Trace::FormAction::Converted,
                                   Trace::DropReason::None, 0});
                }
            }
        }
    }
}

/// The flag tables of every form, one byte per form: bit 2k + person - 1 of table k.
void FillFormFlags(const ClientModel& c, FileFacts& facts) {
    const TypInputArray* const flags[] = {c.TabInput.get(), c.TabF9.get(), c.TabInputTp1.get(),
                                          c.TabF9Tp1.get()};
    for (int f = 1; f <= kFormNumbers; ++f) {
        unsigned byte = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            // Bit 5, for example, reads table 5 / 2 = 2, TabInputTp1, for person 1 + 5 % 2 = 2.
            if ((*flags[bit / 2])[1 + static_cast<int>(bit % 2)][f]) {
                byte |= 1U << bit;
            }
        }
        facts.formFlags[static_cast<std::size_t>(f - 1)] = static_cast<std::uint8_t>(byte);
    }
}

} // namespace

// Amounts, texts and override entries all have to be empty, so a page that holds nothing but an
// override still counts as filled. An override entry with element number 0 counts as none.
bool IsEmptyPage(const Forms& page) {
    for (const Real48& value : page.N.items) {
        if (!value.IsZero()) {
            return false;
        }
    }
    for (const TypAlpha& text : page.A.items) {
        if (!text.empty()) {
            return false;
        }
    }
    for (const OverrideEntry& entry : page.O.items) {
        if (entry.NoElem() != 0) {
            return false;
        }
    }
    return true;
}

namespace {

/// The page lists of one section and person, a list that several forms use (71, 210, 231 and
/// 241) told once, by its first form.
void SectionLists(const PageStore& pages, const Section& section, std::uint8_t person,
                  std::vector<FileFacts::PageList>& out) {
    std::array<bool, kHeadCount> told{};
    for (int f = 1; f <= kFormNumbers; ++f) {
        const auto form = static_cast<std::uint8_t>(f);
        const HeadIndex head = HeadFor(form, section.declaration, person);
        // The test for kNoList comes first, because the tests after it use head as an index.
        if (head == kNoList || IsCommonHead(head) != section.shared ||
            pages.heads[head] == nullptr || told[head]) {
            continue;
        }
        told[head] = true;
        FileFacts::PageList list{section.section, person, form, 0, 0};
        for (TypFormsPtr p = FirstPage(pages.heads[head]); p != nullptr; p = p->Next) {
            ++list.pages;
            list.empty += IsEmptyPage(p->Page) ? 1 : 0;
        }
        out.push_back(list);
    }
}

/// The reserve slots of every page of the business statements.
std::vector<FileFacts::Reserve> ReservesOf(const PageStore& pages) {
    std::vector<FileFacts::Reserve> reserves;
    for (const ReportSlots& slots : kReportSlots) {
        for (std::uint8_t person = 1; person <= kPersons; ++person) {
            const HeadIndex head = HeadFor(slots.form, kFederal, person);
            if (head == kNoList) {
                continue;
            }
            // Page numbers start at 1 again for each form and person.
            int page = 0;
            for (TypFormsPtr p = FirstPage(pages.heads[head]); p != nullptr; p = p->Next) {
                const auto& n = p->Page.N;
                reserves.push_back({slots.form, person, ++page, n[slots.montant].ToDouble(),
                                    n[slots.provision].ToDouble(), n[slots.revenu].ToDouble()});
            }
        }
    }
    return reserves;
}

} // namespace

FileFacts FactsOfClient(const ClientModel& c, const PageStore& pages,
                        std::vector<std::string> notes, TableSide side) {
    FileFacts facts;
    // NotesMissing and FormsOfFiles compare nothing until this is set for both years.
    facts.read = true;
    FillFormFlags(c, facts);
    for (const Section& section : kSections) {
        for (std::uint8_t person = 1; person <= kPersons; ++person) {
            SectionLists(pages, section, person, facts.pages);
        }
    }
    std::sort(notes.begin(), notes.end());
    facts.notes = std::move(notes);
    facts.selections =
        static_cast<int>(std::count_if(c.TransSel->items.begin(), c.TransSel->items.end(),
                                       [](const TypTransfert& t) { return t.cj != 0; }));
    const auto number = [](const Real48& v) { return v; };
    const auto text = [](const TypAlpha& v) { return v.str(); };
    TableValues(TabNumT1, *c.NT1, side, facts.federalNumbers, number);
    TableValues(TabAlphaT1, *c.AT1, side, facts.federalTexts, text);
    TableValues(TabNumTP1, *c.NTp1, side, facts.quebecNumbers, number);
    // The columns of this table belong to different returns: last year's fields are Quebec numbers
    // and this year's are federal ones, so the values table changes with the side.
    TableValues(TabTP1ToT1, side == TableSide::LastYear ? *c.NTp1 : *c.NT1, side,
                facts.quebecToFederal, number);
    // Only the first page of the taxpayer's list is read. Rows without an amount are kept as 0, so
    // a position in gifts stands for a fixed row; without a list gifts stays empty.
    if (const HeadIndex head = HeadFor(kGiftsForm, kFederal, kTaxpayer);
        head != kNoList && pages.heads[head] != nullptr) {
        const Forms& page = FirstPage(pages.heads[head])->Page;
        for (int row = kFirstGiftRow; row <= kLastGiftRow; ++row) {
            facts.gifts.push_back(page.N[kGiftAmountSlot + row].ToDouble());
        }
    }
    facts.reserves = ReservesOf(pages);
    const std::string last((*c.AT1)[1][kLastNameField].view());
    const std::string first((*c.AT1)[1][kFirstNameT1].view());
    facts.taxpayer = first.empty() ? last : last + ", " + first;
    return facts;
}

FileFacts FactsOfRecords(ConversionContext& ctx, std::span<const FicClient> records) {
    ClientModel client;
    PageStore pages;
    // The store works on the local client and pages, so the client being converted in ctx is left
    // alone; the reporting of ctx.rep is shared.
    ClientStore store(ctx.rep, client, pages);
    store.ProductCode = ctx.store.ProductCode;
    // The tables must exist before the decoding fills them.
    client.AllocateTables();
    client.Param = ctx.client.Param;
    client.SetEditionCode(kEditionWithQuebecReturn); // every return the file holds is read
    client.NoClient = ctx.client.NoClient;
    client.SelectDeclaration(kFederal);
    MemoryNoteSink sink;
    DecodeClientFile(store, records, sink, DecodeOptions::ToLookAt(client.NoClient.view()));
    std::vector<std::string> notes;
    notes.reserve(sink.notes.size());
    for (const Note& n : sink.notes) {
        notes.push_back(n.name);
    }
    FileFacts facts = FactsOfClient(client, pages, std::move(notes), TableSide::ThisYear);
    // The facts are taken before this point, since FactsOfClient reads the page lists and tables
    // that are released here.
    DetruitToutPtrMultipage(pages, client);
    client.ReleaseTables();
    return facts;
}

// A note counts as missing when this year's file lacks its name and the trace has no Dropped or
// Renamed action for it. An empty result can also mean that one of the files was not read.
std::vector<std::string> NotesMissing(const ConversionTrace& trace) {
    std::vector<std::string> missing;
    if (!trace.lastYear.read || !trace.thisYear.read) {
        return missing;
    }
    const auto& now = trace.thisYear.notes;
    for (const std::string& name : trace.lastYear.notes) {
        const bool held = std::find(now.begin(), now.end(), name) != now.end();
        const bool told = std::any_of(trace.notes.begin(), trace.notes.end(), [&](const auto& n) {
            return n.name == name && (n.action == Trace::NoteAction::Dropped ||
                                      n.action == Trace::NoteAction::Renamed);
        });
        if (!held && !told) {
            missing.push_back(name);
        }
    }
    return missing;
}

std::vector<ConversionTrace::FormEvent> FormsOfFiles(const ConversionTrace& trace) {
    std::vector<Event> out;
    const FileFacts& last = trace.lastYear;
    const FileFacts& now = trace.thisYear;
    if (!last.read || !now.read) {
        return out;
    }
    const PersonMap federal = PersonsOf(trace, kFederal);
    const PersonMap quebec = PersonsOf(trace, kQuebec);
    CountCarried<Real48>(TabNumT1, last.federalNumbers, now.federalNumbers, kFederal, federal, out);
    CountCarried<std::string>(TabAlphaT1, last.federalTexts, now.federalTexts, kFederal, federal,
                              out);
    CountCarried<Real48>(TabNumTP1, last.quebecNumbers, now.quebecNumbers, kQuebec, quebec, out);
    // PageEvents only adds to the list, but FormsInUseByRules also searches it, so it has to come
    // after the three counts above.
    PageEvents(trace, out);
    FormsInUseByRules(now, out);
    return out;
}

} // namespace qv97::conversion
