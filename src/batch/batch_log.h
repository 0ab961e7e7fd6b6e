/** @file batch_log.h The roll-forward log of a batch: one JSON object per line and client, as
 * each client is done (fields in docs/BATCH.md). */
#pragma once

#include "batch/batch.h"
#include "batch/vocabulary.h"

#include <cstdio>
#include <string>

namespace qv97::batch {

/// The log line of one client (without its line feed).
std::string LogLine(const ClientRecord& client);

/// The log file of a batch, written line by line and flushed after each, so that an
/// interrupted batch leaves the lines of every client done.
class BatchLog {
public:
    BatchLog() = default;
    ~BatchLog();
    BatchLog(const BatchLog&) = delete;
    BatchLog& operator=(const BatchLog&) = delete;

    /// Creates (or empties) the file; false with `error` set when it cannot be.
    bool Open(const std::string& path, std::string& error);
    /// Appends the client's line; false when it could not be written.
    bool Write(const ClientRecord& client);

private:
    std::FILE* file_ = nullptr;
};

/// "federal" or "quebec".
const char* ReturnName(char TypDeclar);

} // namespace qv97::batch
