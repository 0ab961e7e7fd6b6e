/** @file progress.cpp The progress line, the plain lines and the summary of a batch. */
#include "batch/progress.h"

#include "batch/printable.h"
#include "platform/system.h"

#include <cstdio>

namespace qv97::batch {

namespace {

// Caps the failure lines of the summary only: with 8 failed clients, five are listed and the rest
// become "... and 3 more".
constexpr std::size_t kReasonsShown = 5;

// `format` must hold exactly one conversion, for a double; a result longer than 63 characters is
// cut, never written past the buffer.
std::string Format(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

/// The client as the terminal shows it: its number, or its file when the file names no client.
std::string Who(const ClientRecord& c) {
    return Printable(c.number.empty() ? c.file : c.number);
}

/// Why it was skipped or failed, as the terminal shows it.
std::string Why(const ClientRecord& c) {
    return Printable(c.reason);
}

} // namespace

Progress::Progress(std::FILE* out, std::FILE* errors, Mode mode)
    : out_(out), errors_(errors), mode_(mode), start_(std::chrono::steady_clock::now()) {}

// Quiet wins over the kind of stream, so a quiet run on a terminal draws no progress line.
Progress::Mode Progress::ModeFor(std::FILE* out, bool quiet) {
    if (quiet) {
        return Mode::Quiet;
    }
    return platform::IsTerminal(::fileno(out)) ? Mode::Terminal : Mode::Lines;
}

// Returns to the first column and erases to the end of the line. `lineShown_` is set only by the
// drawing in Terminal mode, which keeps these escape bytes out of a redirected Lines output.
void Progress::ClearLine() {
    if (lineShown_) {
        std::fputs("\r\x1b[K", out_);
        lineShown_ = false;
    }
}

// The counters and times are changed without a lock, so calls must come one at a time. They
// advance in Terminal mode only; the other modes return from the switch.
void Progress::ClientDone(const ClientRecord& c, std::size_t done, std::size_t total) {
    const bool failed = c.result == ClientResult::Failed;
    switch (mode_) {
    case Mode::Quiet:
        if (failed) {
            std::fprintf(errors_, "qv97batch: %s failed: %s\n", Who(c).c_str(), Why(c).c_str());
        }
        return;
    case Mode::Lines:
        std::fprintf(out_, "%s %s", ResultName(c.result), Who(c).c_str());
        if (!c.reason.empty()) {
            std::fprintf(out_, ": %s", Why(c).c_str());
        }
        std::fputc('\n', out_);
        // A stream that is not a terminal is usually buffered in blocks; without the flush, a
        // reader of a pipe would see the lines late and in bursts.
        std::fflush(out_);
        return;
    case Mode::Terminal:
        break;
    }
    const auto now = std::chrono::steady_clock::now();
    if (c.result == ClientResult::Converted) {
        // The clock of the estimate starts when the first client is converted, less the time
        // that client took.
        if (converted_ == 0) {
            // A first client that took 2000 ms and ends at second 10 puts the start at second 8,
            // so the first estimate already has a rate, 1 / 2 s = 0.5 clients/s, instead of a span
            // of zero.
            firstConverted_ = now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<double, std::milli>(c.milliseconds));
        }
        ++converted_;
    }
    if (failed) {
        ClearLine();
        std::fprintf(out_, "failed %s: %s\n", Who(c).c_str(), Why(c).c_str());
    }
    // A few times a second, and for the last client: not once per client.
    if (lineShown_ && !failed && done < total && now - lastDrawn_ < kProgressInterval) {
        return;
    }
    lastDrawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    // Skipped clients count in the rate shown but not in the estimate, which they would make too
    // short. With 60 of 100 done, 10 of them converted in 20 s, the estimate is 40 / 0.5 = 80.0 s
    // left. Until a client is converted, `firstConverted_` has no meaning, hence the test of
    // `converted_` below.
    const double converting = std::chrono::duration<double>(now - firstConverted_).count();
    const double convertRate =
        converted_ > 0 && converting > 0 ? static_cast<double>(converted_) / converting : 0;
    std::string left = "time left not known yet";
    if (done == total) {
        left = "0.0 s left";
    } else if (convertRate > 0) {
        left = Format("%.1f s left", static_cast<double>(total - done) / convertRate);
    }
    // No newline ends the line, so the next drawing overwrites it in place.
    std::fprintf(out_, "\r\x1b[K%zu / %zu clients, %s clients/s, %s", done, total,
                 Format("%.1f", rate).c_str(), left.c_str());
    std::fflush(out_);
    lineShown_ = true;
}

void Progress::Notice(const std::string& text) {
    if (mode_ == Mode::Quiet) {
        std::fprintf(errors_, "qv97batch: %s\n", text.c_str());
        return;
    }
    // Without this the text would be appended to the progress line; the next finished client draws
    // that line again.
    ClearLine();
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
}

void Progress::Summary(const BatchSummary& summary, const SummaryExtras& extras) {
    ClearLine();
    if (mode_ == Mode::Quiet) {
        return;
    }
    std::fputs(SummaryText(summary, extras).c_str(), out_);
    std::fflush(out_);
}

// Builds the text from its arguments alone, touching no stream and no progress state.
std::string SummaryText(const BatchSummary& s, const SummaryExtras& extras) {
    std::string text = "converted " + std::to_string(s.converted) + ", skipped " +
                       std::to_string(s.skipped) + ", failed " + std::to_string(s.failed);
    if (s.notStarted > 0) {
        text += ", not started " + std::to_string(s.notStarted);
    }
    text += " of " + std::to_string(s.total) + " clients in " + Format("%.2f s", s.seconds);
    if (s.models > 0) {
        text += " (" + std::to_string(s.models) + " model client" + (s.models == 1 ? "" : "s") +
                " left out)";
    }
    text += "\n";
    std::size_t shown = 0;
    for (const ClientRecord& c : s.clients) {
        if (c.result == ClientResult::Failed && shown < kReasonsShown) {
            text += "  failed " + Who(c) + ": " + Why(c) + "\n";
            ++shown;
        }
    }
    // The test also keeps the unsigned subtraction from wrapping round.
    if (s.failed > shown) {
        // The log is named in preference to the report when both were written.
        text += "  ... and " + std::to_string(s.failed - shown) + " more" +
                (extras.log.empty() ? (extras.report.empty() ? "" : " (see the report)")
                                    : " (see the log)") +
                "\n";
    }
    if (extras.needALook > 0) {
        text += std::to_string(extras.needALook) +
                (extras.needALook == 1 ? " client needs" : " clients need") + " a look" +
                (extras.report.empty() ? "" : ": see the report") + "\n";
    }
    for (const auto& [what, path] :
         {std::pair{"report", &extras.report}, std::pair{"CSV", &extras.csv},
          std::pair{"log", &extras.log}}) {
        if (!path->empty()) {
            text += std::string(what) + ": " + *path + "\n";
        }
    }
    if (s.interrupted) {
        text += "stopped before the end: run the batch again to carry forward the clients left\n";
    }
    return text;
}

} // namespace qv97::batch
