/** @file report.h The carry-forward report of a batch: one self-contained HTML page for the
 * preparer (a one-screen summary, the clients needing a look grouped by reason, an index, each
 * client's details folded) and the same clients as CSV for a spreadsheet. */
#pragma once

#include "batch/batch.h"
#include "batch/review.h"
#include "batch/vocabulary.h"

#include <string>
#include <vector>

namespace qv97::batch {

/// What the report is made of.
struct ReportInput {
    const BatchSummary& run;
    const BatchOptions& options;
    /// Every client of this batch, in any order: those it converted or that failed, and the
    /// skipped ones with their facts of an earlier batch of the season when there are some.
    std::vector<ClientSummary> clients;
    std::string made;    ///< when the report was made, as a person reads it
    std::string version; ///< the version of qv97batch
};

/// The report page: no script, no style sheet or image from elsewhere; prints on A4 or letter
/// the summary and the clients needing a look.
std::string ReportHtml(const ReportInput& input);

/// One row per client (number, name, status, reasons) under a header row; fields quoted where
/// needed, and a field that a spreadsheet would take for a formula begins with a quote.
std::string ReportCsv(const std::vector<ClientSummary>& clients);

} // namespace qv97::batch
