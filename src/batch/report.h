/** @file report.h The carry-forward report of a batch: one self-contained HTML page for the
 * preparer, the office summary first, then what was carried forward for each client and what
 * needs a look. */
#pragma once

#include "batch/batch.h"
#include "batch/vocabulary.h"

#include <string>

namespace qv97::batch {

/// The report page: no script, no style sheet or image from elsewhere; prints on A4 or letter.
std::string ReportHtml(const BatchSummary& summary, const BatchOptions& options);

/// Writes the report page as `path`, whole or not at all (a file beside it renamed over it);
/// false with `error` set when it cannot be.
bool WriteReport(const std::string& path, const std::string& html, std::string& error);

} // namespace qv97::batch
