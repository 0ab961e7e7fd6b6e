/** @file season.h The season's record: what became of each client converted this season, kept
 * beside this year's directory of client files (never in it), so that the report of a rerun
 * still tells the clients an earlier batch converted. */
#pragma once

#include "batch/output_file.h"
#include "batch/review.h"
#include "batch/vocabulary.h"
#include "platform/os/descriptor.h"

#include <map>
#include <optional>
#include <string>

namespace qv97::batch {

/// One JSON line per client converted (the latest of a client wins), appended as each client is
/// done and written anew, whole, when the batch ends. A line cut short by a crash is ignored.
class SeasonRecord {
public:
    /// The record of the season whose client files of this year are in `thisYearDirectory`:
    /// beside that directory, named after it ("/office/97/" has "/office/97.qv97season.jsonl").
    static std::string PathFor(const std::string& thisYearDirectory);

    SeasonRecord() = default;
    ~SeasonRecord();
    SeasonRecord(const SeasonRecord&) = delete;
    SeasonRecord& operator=(const SeasonRecord&) = delete;

    /// Reads the record at `path`, if there is one; false with `error` set when it cannot be
    /// written (the batch then keeps no record).
    bool Open(const std::string& path, std::string& error);
    /// The summary an earlier batch kept of the client, if there is one.
    [[nodiscard]] std::optional<ClientSummary> Find(const std::string& number) const;
    /// Adds a client converted now; false when it could not be written.
    bool Add(const ClientSummary& client);
    /// Writes the whole record anew (beside it, then switched in place) when anything was added;
    /// false with `error` set.
    bool Close(std::string& error);

private:
    std::string path_;
    platform::os::Descriptor appended_; ///< the record as it is added to, once a client is done
    OutputFile whole_; ///< the record written anew, made at the start beside its name
    bool writable_ = false;
    bool added_ = false;
    /// The line of each client, by number: kept as JSON text, read again only for the clients
    /// a report takes from the record.
    std::map<std::string, std::string> lines_;
};

} // namespace qv97::batch
