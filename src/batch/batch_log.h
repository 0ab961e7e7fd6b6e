/** @file batch_log.h The roll-forward log of a batch: one JSON object per line and client, as
 * each client is done (fields in docs/BATCH.md). */
#pragma once

#include "batch/batch.h"
#include "batch/output_file.h"
#include "batch/vocabulary.h"

#include <string>

namespace qv97::batch {

/// The log line of one client (without its line feed).
std::string LogLine(const ClientRecord& client);

/// The log file of a batch, written line by line beside its name (so that a batch that was
/// killed leaves the lines of every client done there) and switched into place at the end.
class BatchLog {
public:
    /// Makes the file beside `path`; false with `error` set when it cannot be.
    bool Open(const std::string& path, std::string& error);
    /// Appends the client's line; false when it could not be written.
    bool Write(const ClientRecord& client);
    /// Puts the log in place of its name; false with `error` set when it could not be.
    bool Commit(std::string& error);
    [[nodiscard]] bool IsOpen() const { return file_.IsOpen(); }

private:
    OutputFile file_;
};

/// "federal" or "quebec".
const char* ReturnName(char TypDeclar);

} // namespace qv97::batch
