/** @file review.cpp The status and the reasons of a client, from what the conversion did and what
 * the two files hold. */
#include "batch/review.h"

#include "clientstore/client_record.h"
#include "conversion/driver/file_facts.h"
#include "conversion/quebec/tab_tp1_to_t1.h"
#include "conversion/toolkit/statement_slots.h"
#include "platform/codepage.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <numeric>
#include <tuple>

namespace qv97::batch {

namespace {

using Trace = ConversionTrace;

// Persons are numbered 1 and 2; whatever is not 2 reads as the taxpayer.
std::string Person(std::uint8_t person) {
    return person == 2 ? "spouse" : "taxpayer";
}

std::string Return(char TypDeclar) {
    switch (TypDeclar) {
    case '3':
        return "Quebec return";
    case '0':
        return "both returns";
    default:
        return "federal return";
    }
}

std::string Count(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

/// A stream of the client file by its record kind (a table, or the numeric pages of a return).
const char* StreamName(char recordKind) {
    switch (recordKind) {
    case kind::kNumT1:
        return "the federal amounts";
    case kind::kNumTp1:
        return "the Quebec amounts";
    case kind::kAlpT1:
        return "the federal texts";
    case kind::kAlpTp1:
        return "the Quebec texts";
    case kind::kPageNumT1:
        return "the federal pages";
    case kind::kPageNumTp1:
        return "the Quebec pages";
    default:
        return "the pages of both returns";
    }
}

constexpr std::uint8_t kForm220 = 220;

/// Pages that the carry-forward never keeps as pages, by design, their amounts going elsewhere:
/// the reserves of a T1139 go into the pages of its statement, form 220 leaves a mark.
bool FoldedEveryYear(std::uint8_t form) {
    return StatementOfT1139(form) != nullptr || form == kForm220;
}

/// Pages holding amounts that a form's rule dropped, and no page of the form left this year: a
/// rule that keeps some of a form's pages and not others (form 44) does what it does every year.
bool AmountsLost(const Trace::FormEvent& e, const std::vector<Trace::FormEvent>& forms) {
    // The entry must be pages dropped by the form's rule, at least one of them holding amounts, on
    // a form that is not folded every year. After that, one converted entry of the same form and
    // return with pages left is enough to answer no. The person is not compared, so pages kept for
    // either person count.
    if (e.action != Trace::FormAction::PagesDropped || e.reason != Trace::DropReason::Rule ||
        e.valued == 0 || FoldedEveryYear(e.form)) {
        return false;
    }
    return std::none_of(forms.begin(), forms.end(), [&](const Trace::FormEvent& kept) {
        return kept.action == Trace::FormAction::Converted && kept.count > 0 &&
               kept.form == e.form && kept.TypDeclar == e.TypDeclar;
    });
}

/// One item per person who died, naming the returns the person was erased from.
template <typename Add>
void AddDeceased(const Trace& t, const Add& add) {
    // 1 is the taxpayer and 2 the spouse. The same person can have an event for each return, so
    // the events are gathered first and told in one item.
    for (const std::uint8_t person : {std::uint8_t{1}, std::uint8_t{2}}) {
        std::vector<std::string> returns;
        bool movedUp = false;
        for (const Trace::DeceasedEvent& d : t.deceased) {
            if (d.person == person) {
                returns.push_back(Return(d.TypDeclar));
                movedUp = movedUp || d.spouseTookTaxpayersPlace;
            }
        }
        if (returns.empty()) {
            continue;
        }
        // One return gives "the federal return", two give "the federal return and the Quebec
        // return"; no more than two are named.
        const std::string where = returns.size() == 1
                                      ? "the " + returns.front()
                                      : "the " + returns[0] + " and the " + returns[1];
        add(ReviewReason::PersonDeceased,
            "the " + Person(person) + " died last year: their data of " + where + " were erased");
        if (movedUp) {
            add(ReviewReason::SpouseMovedUp, "the spouse is now the taxpayer of " + where);
        }
    }
}

} // namespace

// Gives an empty list when no damage was recorded. The sentences have no final period, because the
// report page adds it.
std::vector<std::string> DamageSentences(const store::FileDamage& damage) {
    std::vector<std::string> out;
    if (damage.unknownRecords > 0) {
        out.push_back(Count(damage.unknownRecords, "record", "records") +
                      " of no known kind skipped");
    }
    for (const char cut : damage.cutStreams) {
        out.push_back(std::string("the file ends inside ") + StreamName(cut) +
                      ": what followed is missing");
    }
    return out;
}

Review ReviewOf(const ClientRecord& c) {
    Review review;
    if (c.result == ClientResult::Skipped) {
        review.status = ClientStatus::Skipped;
        return review;
    }
    // The reason becomes an item, so a failed client also shows among those needing a look on the
    // report. The trace is not consulted.
    if (c.result == ClientResult::Failed) {
        review.status = ClientStatus::Failed;
        review.items.push_back({ReviewReason::Failed, c.reason});
        return review;
    }
    const Trace& t = c.trace;
    const auto add = [&](ReviewReason reason, std::string detail) {
        review.items.push_back({reason, std::move(detail)});
    };
    for (std::string& sentence : DamageSentences(t.damage)) {
        add(ReviewReason::DamagedFile, std::move(sentence));
    }
    if (t.ModelStoodIn) {
        add(ReviewReason::NewFromModel, "no file of last year: this year's file holds the model "
                                        "client's values only");
    }
    AddDeceased(t, add);
    const std::vector<Trace::FormEvent> forms = FormsOfFiles(t);
    for (const Trace::FormEvent& e : forms) {
        if (AmountsLost(e, forms)) {
            // This counts the pages that held amounts, where RoutineLines counts all dropped pages
            // of the same entry, so the two numbers can differ.
            add(ReviewReason::PagesWithAmounts, "form " + std::to_string(e.form) + " (" +
                                                    Return(e.TypDeclar) + ", " + Person(e.person) +
                                                    "): " + Count(e.valued, "page", "pages") +
                                                    " holding amounts dropped by the form's rule");
        }
    }
    for (const Trace::NoteEvent& n : t.notes) {
        if (n.action == Trace::NoteAction::Dropped) {
            add(ReviewReason::NotesDropped, "note " + n.name + " dropped: " + n.detail);
        }
    }
    for (const std::string& name : NotesMissing(t)) {
        add(ReviewReason::NotesDropped, "note " + name + " is not in this year's file");
    }
    // The selections are made again every year from the tables; those made from Quebec pages
    // that differ from their federal pages offer amounts the preparer has not seen before.
    if (t.SelectionsFromPages > 0) {
        // Only the first number decides whether the item is added; the other two give the scale.
        // With 2, 5 and 4 the text begins with "2 Quebec selections" and ends with "(5 in all,
        // last year 4)".
        add(ReviewReason::SelectionsRebuilt,
            Count(t.SelectionsFromPages, "Quebec selection", "Quebec selections") +
                " rebuilt from Quebec pages that differ from the federal ones (" +
                std::to_string(t.SelectionsRebuilt) + " in all, last year " +
                std::to_string(t.SelectionsLastYear) + ")");
    }
    // The status follows from the items alone, so any item added above moves the client from ready
    // to review.
    review.status = review.items.empty() ? ClientStatus::Ready : ClientStatus::Review;
    return review;
}

// These words are also CSS classes on the report page and the status in the JSON, where
// SummaryFromJson compares them exactly, so they change together. Skipped shares the last return
// with any value outside the enumeration.
const char* StatusName(ClientStatus status) {
    switch (status) {
    case ClientStatus::Ready:
        return "ready";
    case ClientStatus::Review:
        return "review";
    case ClientStatus::Failed:
        return "failed";
    case ClientStatus::Skipped:
        break;
    }
    return "skipped";
}

namespace {
/// The row of a reason (the last row for a value outside the enumeration).
const ReviewReasonNames& NamesOf(ReviewReason reason) {
    // The value of the reason serves as row number, so the rows of kReviewReasons must stand in
    // the order of the enumeration. ReasonOfKey takes the reason from the row itself and would
    // disagree otherwise.
    const auto row = static_cast<std::size_t>(reason);
    return kReviewReasons[std::min(row, std::size(kReviewReasons) - 1)];
}
} // namespace

const char* ReasonTitle(ReviewReason reason) {
    return NamesOf(reason).title;
}

// Keys go into the JSON and the link targets of the page. If a key is renamed, SummaryFromJson no
// longer finds the old one in a stored summary and leaves that item out.
const char* ReasonKey(ReviewReason reason) {
    return NamesOf(reason).key;
}

} // namespace qv97::batch

namespace qv97::batch {

namespace {

using Json = nlohmann::ordered_json;

// SummaryOf passes the taxpayer's name from this year's file through here, because it is in the
// ANSI code page while the report page and the JSON are UTF-8.
std::string Utf8(const std::string& ansi) {
    return platform::CodePage::AnsiToUtf8(ansi);
}

std::vector<std::string> CarriedLines(const std::vector<Trace::FormEvent>& forms) {
    std::map<std::pair<char, std::uint8_t>, std::vector<int>> byPerson;
    for (const Trace::FormEvent& e : forms) {
        if (e.action == Trace::FormAction::Carried || e.action == Trace::FormAction::Converted) {
            auto& list = byPerson[{e.TypDeclar, e.person}];
            // A form can have several entries for the same person and return; it is named once.
            if (std::find(list.begin(), list.end(), e.form) == list.end()) {
                list.push_back(e.form);
            }
        }
    }
    std::vector<std::string> lines;
    for (auto& [key, list] : byPerson) {
        std::sort(list.begin(), list.end());
        // Forms 12 and 5 of the spouse's Quebec return give "Quebec return, spouse: forms 5, 12".
        std::string line = Return(key.first) + ", " + Person(key.second) + ": form" +
                           (list.size() == 1 ? " " : "s ");
        for (std::size_t i = 0; i < list.size(); ++i) {
            line += (i == 0 ? "" : ", ") + std::to_string(list[i]);
        }
        lines.push_back(line);
    }
    return lines;
}

const char* DropWhy(Trace::DropReason reason) {
    switch (reason) {
    case Trace::DropReason::NotCarried:
        return "the form is not carried into this year";
    case Trace::DropReason::Deceased:
        return "the person died last year";
    case Trace::DropReason::FederalPagesStandIn:
        return "the federal pages and the Quebec selections stand for them";
    // Both reach the sentence after the switch, so a drop without a recorded reason is put down to
    // the form's rule.
    case Trace::DropReason::Rule:
    case Trace::DropReason::None:
        break;
    }
    return "the form's rule did not keep them";
}

// Every entry of dropped pages gets a line here, whatever its reason, so a form that ReviewOf
// reports for lost amounts is listed here as well.
std::vector<std::string> RoutineLines(const Trace& t, const std::vector<Trace::FormEvent>& forms) {
    std::vector<std::string> lines;
    for (const Trace::FormEvent& e : forms) {
        const std::string where = "form " + std::to_string(e.form) + " (" + Return(e.TypDeclar) +
                                  ", " + Person(e.person) + ")";
        if (e.action == Trace::FormAction::PagesDropped) {
            lines.push_back(where + ": " + Count(e.count, "page", "pages") +
                            " of last year dropped: " + DropWhy(e.reason));
        } else if (e.action == Trace::FormAction::PagesEmptied) {
            lines.push_back(where + ": " + Count(e.count, "page", "pages") +
                            " kept but left empty");
        }
    }
    // Dropped notes are passed over, because ReviewOf makes an item of each.
    for (const Trace::NoteEvent& n : t.notes) {
        if (n.action == Trace::NoteAction::ReplacedByModel) {
            lines.push_back("note " + n.name + ": replaced by this year's standard text");
        } else if (n.action == Trace::NoteAction::Renamed) {
            lines.push_back("note " + n.name + " of the spouse is now the taxpayer's (" + n.detail +
                            ")");
        }
    }
    if (t.Widowed) {
        lines.push_back("the survivor is now marked widowed");
    }
    if (t.QuebecValuesToFederal > 0) {
        lines.push_back(Count(t.QuebecValuesToFederal, "Quebec value", "Quebec values") +
                        " of last year written into this year's federal return");
    }
    return lines;
}

/// Last year's person whose Quebec values this year's person takes (0: none).
std::uint8_t QuebecSource(const Trace& t, std::uint8_t person) {
    // Without a Quebec death, each person takes their own values. If the spouse took the
    // taxpayer's place, person 1 takes those of last year's person 2, and person 2 has no source.
    // After a death without such a move, person 2 has no source and person 1 keeps their own.
    std::uint8_t from = person;
    for (const Trace::DeceasedEvent& d : t.deceased) {
        if (d.TypDeclar != kQuebec) {
            continue;
        }
        if (d.spouseTookTaxpayersPlace) {
            from = person == 1 ? 2 : 0;
        } else if (person == 2) {
            from = 0;
        }
    }
    return from;
}

/// The Quebec values the federal return takes over, field by field, for one person.
void QuebecToFederalRows(const Trace& t, std::uint8_t person, std::vector<BalanceRow>& rows) {
    const std::uint8_t from = QuebecSource(t, person);
    const auto& now = t.thisYear.quebecToFederal[person - 1U];
    // Counts the table's rows without the markers, since the value lists are read with no place
    // for a marker. Advancing it on a marker would pair the later fields with the wrong values.
    std::size_t i = 0;
    for (const TypPair& row : TabTP1ToT1) {
        if (IsMarker(row)) {
            continue;
        }
        // A source of 0 must be caught before the index is formed, since 0 - 1U would wrap to a
        // huge number.
        const double before = from == 0 ? 0.0 : t.lastYear.quebecToFederal[from - 1U][i].ToDouble();
        const double after = i < now.size() ? now[i].ToDouble() : 0.0;
        // A field that is zero in both years gives no row; one that went from 500 to 0 does.
        if (before != 0.0 || after != 0.0) {
            rows.push_back({"Quebec field " + std::to_string(row[TabLastYear]) +
                                " to federal field " + std::to_string(row[TabCurrentYear]) + ", " +
                                Person(person),
                            before, after});
        }
        ++i;
    }
}

/// The reserves of the business statements' pages, last year's against this year's, slot by
/// slot (after the taxpayer died, this year's taxpayer against last year's spouse).
void ReserveRows(const Trace& t, std::vector<BalanceRow>& rows) {
    for (const FileFacts::Reserve& now : t.thisYear.reserves) {
        std::uint8_t from = now.person;
        // Federal deaths count here, where QuebecSource looks at the Quebec ones. After the spouse
        // moved up, person 1 is compared with last year's person 2, and person 2 with nobody.
        for (const Trace::DeceasedEvent& d : t.deceased) {
            if (d.TypDeclar == kFederal && d.spouseTookTaxpayersPlace) {
                from = now.person == 1 ? 2 : 0;
            }
        }
        // Stays zero when last year had no such page, so a new page shows its amounts against 0.
        // If several match, the last one counts.
        FileFacts::Reserve before{};
        for (const FileFacts::Reserve& r : t.lastYear.reserves) {
            if (r.form == now.form && r.person == from && r.page == now.page) {
                before = r;
            }
        }
        const std::string where = "Form " + std::to_string(now.form) + ", " + Person(now.person) +
                                  ", page " + std::to_string(now.page) + ": ";
        // Gives at most three rows a page: claimed 300 then 0 gives a row, income 0 in both years
        // gives none.
        for (const auto& [what, last, current] :
             {std::tuple{"reserve amount", before.amount, now.amount},
              std::tuple{"reserve claimed", before.claimed, now.claimed},
              std::tuple{"income", before.income, now.income}}) {
            if (last != 0.0 || current != 0.0) {
                rows.push_back({where + what, last, current});
            }
        }
    }
}

/// The amounts the special rules carry or compute, last year's against this year's.
std::vector<BalanceRow> Balances(const Trace& t) {
    std::vector<BalanceRow> rows;
    // Both files must have been read; otherwise the unread side would show as zeros and look like
    // amounts that appeared or vanished.
    if (!t.lastYear.read || !t.thisYear.read) {
        return rows;
    }
    for (std::uint8_t person = 1; person <= kPersons; ++person) {
        QuebecToFederalRows(t, person, rows);
    }
    ReserveRows(t, rows);
    // The start value 0.0 makes the sum a double; an integer 0 would cut the cents at each step.
    const auto total = [](const std::vector<double>& gifts) {
        return std::accumulate(gifts.begin(), gifts.end(), 0.0);
    };
    if (!t.lastYear.gifts.empty() || !t.thisYear.gifts.empty()) {
        rows.push_back(
            {"Gifts carried (form 182), total", total(t.lastYear.gifts), total(t.thisYear.gifts)});
    }
    return rows;
}

} // namespace

ClientSummary SummaryOf(const ClientRecord& c, const std::string& when) {
    ClientSummary s;
    const Review review = ReviewOf(c);
    s.number = c.number;
    s.name = c.trace.thisYear.read ? Utf8(c.trace.thisYear.taxpayer) : c.name;
    s.file = c.file;
    s.target = c.target;
    s.status = review.status;
    s.items = review.items;
    s.reason = c.reason;
    s.messages = c.messages;
    // Skipped and failed clients stop here with converted empty, which is how the report page
    // knows that there was no conversion. The fields below come from the trace and keep their
    // defaults for them.
    if (c.result != ClientResult::Converted) {
        return s;
    }
    s.converted = when;
    s.persons = c.trace.PersonsConverted;
    const std::vector<Trace::FormEvent> forms = FormsOfFiles(c.trace);
    s.carried = CarriedLines(forms);
    s.routine = RoutineLines(c.trace, forms);
    s.balances = Balances(c.trace);
    s.notes = c.trace.thisYear.notes;
    return s;
}

std::string SummaryJson(const ClientSummary& s) {
    Json items = Json::array();
    for (const ReviewItem& item : s.items) {
        // The key is stored, not the title, so a title can be reworded without losing the reasons
        // of stored summaries.
        items.push_back({{"reason", ReasonKey(item.reason)}, {"detail", item.detail}});
    }
    Json balances = Json::array();
    for (const BalanceRow& b : s.balances) {
        balances.push_back(
            {{"what", b.what}, {"last_year", b.lastYear}, {"this_year", b.thisYear}});
    }
    // The field reasons holds the review items, while reason is the single text from the client's
    // record. SummaryFromJson reads the fields back by these names and refuses a line that lacks
    // one.
    const Json j = {{"number", s.number},
                    {"name", s.name},
                    {"file", s.file},
                    {"target", s.target},
                    {"status", StatusName(s.status)},
                    {"reasons", items},
                    {"reason", s.reason},
                    {"converted", s.converted},
                    {"persons", s.persons},
                    {"carried", s.carried},
                    {"routine", s.routine},
                    {"balances", balances},
                    {"notes", s.notes},
                    {"messages", s.messages}};
    // The indent of -1 keeps everything on one line, and line breaks inside texts are escaped, so
    // a summary is exactly one line. The replace handler puts U+FFFD for bytes that are not valid
    // UTF-8, where the default would throw.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool SummaryFromJson(const std::string& line, ClientSummary& s) {
    // With exceptions turned off, broken text gives a discarded value, which is not an object and
    // is refused below.
    const Json j = Json::parse(line, nullptr, false);
    if (!j.is_object()) {
        return false;
    }
    try {
        // A missing field or a wrong type throws and ends in the catch. By then s may be partly
        // filled, so a caller must not use it after false.
        s.number = j.at("number");
        s.name = j.at("name");
        s.file = j.at("file");
        s.target = j.at("target");
        const std::string status = j.at("status");
        // Any word other than the first three becomes Skipped, not an error.
        s.status = status == "ready"    ? ClientStatus::Ready
                   : status == "review" ? ClientStatus::Review
                   : status == "failed" ? ClientStatus::Failed
                                        : ClientStatus::Skipped;
        s.items.clear();
        for (const Json& item : j.at("reasons")) {
            ReviewReason reason{};
            // An unknown key loses its own item only; the rest of the line is still accepted.
            if (ReasonOfKey(item.at("reason"), reason)) {
                s.items.push_back({reason, item.at("detail")});
            }
        }
        s.reason = j.at("reason");
        s.converted = j.at("converted");
        s.persons = j.at("persons");
        s.carried = j.at("carried").get<std::vector<std::string>>();
        s.routine = j.at("routine").get<std::vector<std::string>>();
        s.balances.clear();
        for (const Json& b : j.at("balances")) {
            s.balances.push_back({b.at("what"), b.at("last_year"), b.at("this_year")});
        }
        s.notes = j.at("notes").get<std::vector<std::string>>();
        s.messages = j.at("messages").get<std::vector<std::string>>();
    } catch (const Json::exception&) {
        return false;
    }
    // The JSON does not hold this flag: it is cleared here so that the report page credits the
    // conversion to an earlier batch.
    s.thisRun = false;
    return true;
}

// Compares the key exactly and leaves reason untouched when it returns false, so the result has to
// be checked first.
bool ReasonOfKey(const std::string& key, ReviewReason& reason) {
    for (const ReviewReasonNames& row : kReviewReasons) {
        if (key == row.key) {
            reason = row.reason;
            return true;
        }
    }
    return false;
}

} // namespace qv97::batch
