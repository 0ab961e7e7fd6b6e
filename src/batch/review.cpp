/** @file review.cpp The status and the reasons of a client, from what the conversion did and what
 * the two files hold. */
#include "batch/review.h"

#include "conversion/driver/file_facts.h"
#include "conversion/toolkit/statement_slots.h"

#include <algorithm>

namespace qv97::batch {

namespace {

using Trace = ConversionTrace;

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

const char* StreamName(char kind) {
    switch (kind) {
    case 'A':
        return "the federal amounts";
    case 'B':
        return "the Quebec amounts";
    case 'E':
        return "the federal texts";
    case 'F':
        return "the Quebec texts";
    case 'I':
        return "the federal pages";
    case 'K':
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
    if (e.action != Trace::FormAction::PagesDropped || e.reason != Trace::DropReason::Rule ||
        e.valued == 0 || FoldedEveryYear(e.form)) {
        return false;
    }
    return std::none_of(forms.begin(), forms.end(), [&](const Trace::FormEvent& kept) {
        return kept.action == Trace::FormAction::Converted && kept.count > 0 &&
               kept.form == e.form && kept.TypDeclar == e.TypDeclar;
    });
}

} // namespace

std::vector<std::string> DamageSentences(const store::FileDamage& damage) {
    std::vector<std::string> out;
    if (damage.unknownRecords > 0) {
        out.push_back(Count(damage.unknownRecords, "record", "records") +
                      " of no known kind skipped");
    }
    for (const char kind : damage.cutStreams) {
        out.push_back(std::string("the file ends inside ") + StreamName(kind) +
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
    for (const Trace::DeceasedEvent& d : t.deceased) {
        add(ReviewReason::PersonDeceased, "the " + Person(d.person) + " died last year: their " +
                                              "data of the " + Return(d.TypDeclar) +
                                              " were erased");
        if (d.spouseTookTaxpayersPlace) {
            add(ReviewReason::SpouseMovedUp,
                "the spouse is now the taxpayer of the " + Return(d.TypDeclar));
        }
    }
    const std::vector<Trace::FormEvent> forms = FormsOfFiles(t);
    for (const Trace::FormEvent& e : forms) {
        if (AmountsLost(e, forms)) {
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
        add(ReviewReason::SelectionsRebuilt,
            Count(t.SelectionsFromPages, "Quebec selection", "Quebec selections") +
                " rebuilt from Quebec pages that differ from the federal ones (" +
                std::to_string(t.SelectionsRebuilt) + " in all, last year " +
                std::to_string(t.SelectionsLastYear) + ")");
    }
    review.status = review.items.empty() ? ClientStatus::Ready : ClientStatus::Review;
    return review;
}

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

const char* ReasonTitle(ReviewReason reason) {
    switch (reason) {
    case ReviewReason::Failed:
        return "Not converted";
    case ReviewReason::DamagedFile:
        return "Damaged or odd file of last year";
    case ReviewReason::NewFromModel:
        return "New client made from the model";
    case ReviewReason::PersonDeceased:
        return "A person died last year";
    case ReviewReason::SpouseMovedUp:
        return "The spouse moved up to taxpayer";
    case ReviewReason::PagesWithAmounts:
        return "Pages holding amounts dropped";
    case ReviewReason::NotesDropped:
        return "Notes dropped";
    case ReviewReason::SelectionsRebuilt:
        break;
    }
    return "Quebec selections rebuilt";
}

const char* ReasonKey(ReviewReason reason) {
    switch (reason) {
    case ReviewReason::Failed:
        return "failed";
    case ReviewReason::DamagedFile:
        return "damaged-file";
    case ReviewReason::NewFromModel:
        return "new-from-model";
    case ReviewReason::PersonDeceased:
        return "deceased";
    case ReviewReason::SpouseMovedUp:
        return "spouse-moved-up";
    case ReviewReason::PagesWithAmounts:
        return "pages-with-amounts-dropped";
    case ReviewReason::NotesDropped:
        return "notes-dropped";
    case ReviewReason::SelectionsRebuilt:
        break;
    }
    return "selections-rebuilt";
}

} // namespace qv97::batch
