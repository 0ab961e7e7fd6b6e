/** @file batch_log.cpp One JSON object per client: the result, its reason and what the
 * conversion did, in plain field names. */
#include "batch/batch_log.h"

#include "batch/review.h"
#include "conversion/driver/file_facts.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace qv97::batch {

namespace {

using Json = nlohmann::ordered_json;
using Trace = ConversionTrace;

// Only 2 reads as the spouse; any other number, 0 included, comes out as "taxpayer".
const char* PersonName(std::uint8_t person) {
    return person == 2 ? "spouse" : "taxpayer";
}

// None leaves the switch by its break and gives an empty text. With no default case, a compiler
// that checks enum switches can point out a reason added later without a name here.
const char* DropReasonName(Trace::DropReason reason) {
    switch (reason) {
    case Trace::DropReason::NotCarried:
        return "not carried";
    case Trace::DropReason::Deceased:
        return "deceased";
    case Trace::DropReason::Rule:
        return "rule";
    case Trace::DropReason::FederalPagesStandIn:
        return "federal pages stand in";
    case Trace::DropReason::None:
        break;
    }
    return "";
}

// The caller picks the key for the count, because the number means values for a carried form and
// pages for the other three actions.
Json FormJson(const Trace::FormEvent& e, const char* countName) {
    Json j{{"return", ReturnName(e.TypDeclar)},
           {"person", PersonName(e.person)},
           {"form", e.form},
           {countName, e.count}};
    // The key is left out when there is no reason, so whoever reads the log has to test for its
    // presence instead of comparing it with an empty text.
    if (e.reason != Trace::DropReason::None) {
        j["reason"] = DropReasonName(e.reason);
    }
    return j;
}

} // namespace

// The codes are characters, not numbers: '3' and '0' have names of their own, and any other
// character falls to "federal".
const char* ReturnName(char TypDeclar) {
    switch (TypDeclar) {
    case '3':
        return "quebec";
    case '0':
        return "common";
    default:
        return "federal";
    }
}

// Keys appear in the line in the order they are assigned here, since the JSON type keeps insertion
// order. Skipped and failed clients get the same keys as converted ones. Call it while the
// client's record is still whole, from the batch's `done` callback: the summary's records no
// longer hold the facts of the two files, on which the kept notes depend.
std::string LogLine(const ClientRecord& c) {
    Json j;
    j["number"] = c.number;
    j["file"] = c.file;
    j["target"] = c.target;
    j["result"] = ResultName(c.result);
    j["reason"] = c.reason;
    const Review review = ReviewOf(c);
    j["status"] = StatusName(review.status);
    Json reasons = Json::array();
    for (const ReviewItem& item : review.items) {
        reasons.push_back({{"reason", ReasonKey(item.reason)}, {"detail", item.detail}});
    }
    j["reasons"] = std::move(reasons);
    const Trace& t = c.trace;
    // Guards the two fields that would claim a finished conversion: a skipped or failed client
    // logs false and 0 whatever its trace holds.
    const bool converted = c.result == ClientResult::Converted;
    j["model_used"] = converted && t.ModelStoodIn;
    j["damage"] = DamageSentences(t.damage);
    j["persons_converted"] = converted ? t.PersonsConverted : 0;
    Json deceased = Json::array();
    for (const Trace::DeceasedEvent& d : t.deceased) {
        deceased.push_back({{"return", ReturnName(d.TypDeclar)},
                            {"person", PersonName(d.person)},
                            {"spouse_took_taxpayers_place", d.spouseTookTaxpayersPlace}});
    }
    j["deceased"] = std::move(deceased);
    j["widowed"] = t.Widowed;
    Json carried = Json::array();
    Json convertedForms = Json::array();
    Json dropped = Json::array();
    Json emptied = Json::array();
    for (const Trace::FormEvent& e : FormsOfFiles(t)) {
        switch (e.action) {
        case Trace::FormAction::Carried:
            carried.push_back(FormJson(e, "values"));
            break;
        case Trace::FormAction::Converted:
            convertedForms.push_back(FormJson(e, "pages"));
            break;
        case Trace::FormAction::PagesDropped:
            dropped.push_back(FormJson(e, "pages"));
            break;
        case Trace::FormAction::PagesEmptied:
            emptied.push_back(FormJson(e, "pages"));
            break;
        }
    }
    j["forms"] = {{"carried", std::move(carried)},
                  {"converted", std::move(convertedForms)},
                  {"dropped", std::move(dropped)},
                  {"emptied", std::move(emptied)}};
    Json kept = Json::array();
    Json droppedNotes = Json::array();
    Json replaced = Json::array();
    Json renamed = Json::array();
    // Kept notes are taken from what this year's file holds, not from the events, so the Kept case
    // below adds nothing; adding there too would list a name twice.
    for (const std::string& name : t.thisYear.notes) {
        kept.push_back(name);
    }
    for (const Trace::NoteEvent& n : t.notes) {
        switch (n.action) {
        case Trace::NoteAction::Kept:
            break;
        case Trace::NoteAction::Dropped:
            // The event's detail depends on its action: here it is the reason for the drop, for a
            // renamed note it is the new name.
            droppedNotes.push_back({{"name", n.name}, {"reason", n.detail}});
            break;
        case Trace::NoteAction::ReplacedByModel:
            replaced.push_back(n.name);
            break;
        case Trace::NoteAction::Renamed:
            renamed.push_back({{"name", n.name}, {"to", n.detail}});
            break;
        }
    }
    for (const std::string& name : NotesMissing(t)) {
        droppedNotes.push_back({{"name", name}, {"reason", "not in this year's file"}});
    }
    j["notes"] = {{"kept", std::move(kept)},
                  {"dropped", std::move(droppedNotes)},
                  {"replaced_by_model", std::move(replaced)},
                  {"renamed", std::move(renamed)}};
    j["selections_rebuilt"] = t.SelectionsRebuilt;
    j["selections_last_year"] = t.SelectionsLastYear;
    j["selections_from_pages"] = t.SelectionsFromPages;
    j["quebec_values_to_federal"] = t.QuebecValuesToFederal;
    j["messages"] = c.messages;
    // Cuts to three decimals without rounding: 12.3456 becomes 12345.6, then 12345, then 12.345.
    j["duration_ms"] = static_cast<double>(static_cast<long long>(c.milliseconds * 1000)) / 1000;
    // Texts that are not UTF-8 (a name in a damaged file) are shown with replacement characters.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool BatchLog::Open(const std::string& path, std::string& error) {
    return file_.Create(path, "log", error);
}

bool BatchLog::Write(const ClientRecord& client) {
    return file_.Write(LogLine(client) + "\n");
}

bool BatchLog::Commit(std::string& error) {
    return file_.Commit(error);
}

} // namespace qv97::batch
