/** @file review.h What the preparer should look at for one client: its status (ready, review
 * with its reasons, failed) and the reasons in plain words, the same for the report, the CSV and
 * the season's record. */
#pragma once

#include "batch/batch.h"
#include "batch/review_reasons.h"
#include "batch/vocabulary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv97::batch {

enum class ClientStatus : std::uint8_t { Ready, Review, Failed, Skipped };

/// One reason and what it is about, in plain English.
struct ReviewItem {
    ReviewReason reason;
    std::string detail;
};

struct Review {
    ClientStatus status = ClientStatus::Ready;
    std::vector<ReviewItem> items;
};

/// The status and reasons of a client done by this batch.
Review ReviewOf(const ClientRecord& client);

/// One amount a special rule carries or computes: last year's value and this year's.
struct BalanceRow {
    std::string what; ///< "Quebec field 127 to federal field 1379, taxpayer"
    double lastYear = 0;
    double thisYear = 0;
};

/// What the report, the CSV and the season's record tell of one client, UTF-8 throughout.
struct ClientSummary {
    std::string number;
    std::string name; ///< this year's taxpayer (last year's for a client not converted)
    std::string file;
    std::string target;
    ClientStatus status = ClientStatus::Ready;
    std::vector<ReviewItem> items;
    std::string reason;    ///< why it was skipped or failed
    std::string converted; ///< when it was converted ("2027-01-02 09:15"); empty when it was not
    bool thisRun = true;   ///< done by this batch (not taken from the season's record)
    int persons = 0;
    std::vector<std::string> carried; ///< the forms carried, one line per return and person
    std::vector<std::string> routine; ///< what the carry-forward does every year, in plain words
    std::vector<BalanceRow> balances;
    std::vector<std::string> notes; ///< the notes of this year's file
    std::vector<std::string> messages;
};

/// The summary of a client done by this batch; `when` is the time it is told as converted.
ClientSummary SummaryOf(const ClientRecord& client, const std::string& when);

/// One line of JSON holding a summary, and back (false for a line that is not one).
std::string SummaryJson(const ClientSummary& summary);
bool SummaryFromJson(const std::string& line, ClientSummary& summary);

/// "ready", "review", "failed" or "skipped".
const char* StatusName(ClientStatus status);
/// The reason of a key ReasonKey gives; false for an unknown key.
bool ReasonOfKey(const std::string& key, ReviewReason& reason);
/// The reason as a heading: "Damaged or odd file of last year".
const char* ReasonTitle(ReviewReason reason);
/// The reason as a short key for the CSV and the record: "damaged-file".
const char* ReasonKey(ReviewReason reason);

/// What a damaged file of last year held, one plain sentence each (none for a sound file).
std::vector<std::string> DamageSentences(const store::FileDamage& damage);

} // namespace qv97::batch
