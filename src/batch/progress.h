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
    /// The summary: converted, skipped, failed with the first reasons.
    void Summary(const BatchSummary& summary);

    /// The mode for an output stream: Terminal when it is one.
    static Mode ModeFor(std::FILE* out, bool quiet);

private:
    void ClearLine();

    std::FILE* out_;
    std::FILE* errors_;
    Mode mode_;
    std::chrono::steady_clock::time_point start_;
    bool lineShown_ = false;
};

/// The summary's text (several lines, each ending in a line feed).
std::string SummaryText(const BatchSummary& summary);

} // namespace qv97::batch
