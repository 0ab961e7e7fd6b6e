/** @file progress.h What a person sees of a running batch: a progress line that updates in
 * place on a terminal, one plain line per client otherwise, nothing but failures when quiet,
 * and the summary at the end. */
#pragma once

#include "batch/batch.h"
#include "batch/vocabulary.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace qv97::batch {

/// Where the batch wrote what it tells, and how many clients need a look, for the summary.
struct SummaryExtras {
    std::string log;    ///< the log, empty when there is none
    std::string report; ///< the report page, empty when there is none
    std::string csv;    ///< the CSV, empty when there is none
    std::size_t needALook = 0;
};

class Progress {
public:
    enum class Mode : std::uint8_t {
        Terminal, ///< one line rewritten in place: done / total, clients per second, time left
        Lines,    ///< one line per client
        Quiet,    ///< failures only, on `errors`
    };

    Progress(std::FILE* out, std::FILE* errors, Mode mode);

    /// After each client.
    void ClientDone(const ClientRecord& client, std::size_t done, std::size_t total);
    /// A line of its own (the notice of an interruption), above the progress line.
    void Notice(const std::string& text);
    /// The summary: converted, skipped, failed with the first reasons, how many clients need a
    /// look and where the log and the report are.
    void Summary(const BatchSummary& summary, const SummaryExtras& extras = {});

    /// The mode for an output stream: Terminal when it is one.
    static Mode ModeFor(std::FILE* out, bool quiet);

private:
    void ClearLine();

    std::FILE* out_;
    std::FILE* errors_;
    Mode mode_;
    std::chrono::steady_clock::time_point start_;
    /// When the first client was converted, and how many have been since: the time left is
    /// estimated from them, skipped clients taking no time.
    std::chrono::steady_clock::time_point firstConverted_;
    std::size_t converted_ = 0;
    std::chrono::steady_clock::time_point lastDrawn_;
    bool lineShown_ = false;
};

/// The summary's text (several lines, each ending in a line feed).
std::string SummaryText(const BatchSummary& summary, const SummaryExtras& extras = {});

/// How often the progress line is drawn again at most.
inline constexpr std::chrono::milliseconds kProgressInterval{200};

} // namespace qv97::batch
