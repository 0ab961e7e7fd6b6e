/** @file main.cpp qv97batch: carries forward every client of last year's directory, as qv97conv
 * carries forward one, several at a time, with progress, a summary, a log and a report.
 * Usage: qv97batch HOSTDIR LASTYEARDIR THISYEARDIR [--jobs N] [--memory MIB] [--force] [--quiet]
 * [--log FILE] [--report FILE.html] [--csv FILE] */
#include "batch/batch.h"
#include "batch/batch_log.h"
#include "batch/output_file.h"
#include "batch/progress.h"
#include "batch/report.h"
#include "batch/review.h"
#include "batch/season.h"
#include "batch/signals.h"
#include "platform/codepage.h"
#include "platform/os/names.h"
#include "platform/settings.h"
#include "platform/system.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace {

namespace fs = std::filesystem;

/// More workers than this only share the same cores and disk: each has a context and a private
/// notes directory of its own.
constexpr unsigned kMaxJobs = 256;

constexpr const char* kDescription =
    "Carries forward every client of last year's directory to this year's, each exactly as\n"
    "qv97conv HOSTDIR LASTYEARDIR THISYEARDIR NUMBER does, several at a time. The clients are\n"
    "found by the number in their files' first records; the model clients are left out. A\n"
    "client whose file of this year already exists is skipped unless --force is given, so a\n"
    "batch that was stopped (Ctrl-C, SIGTERM, SIGHUP, its output's reader gone: the clients in\n"
    "progress are finished first) continues where it stopped when it is run again. Without\n"
    "--force a client's file is never saved over a file of this year, even one saved meanwhile.\n"
    "The batch runs in HOSTDIR, where the host starts qv97conv (its message file FJ7TEMSG.IFX\n"
    "is read there). The log and the report may not be inside the office's directories.\n";

constexpr const char* kExitStatuses =
    "\nExit status: 0 when no client failed, 1 when a client failed or the batch was stopped or\n"
    "could not run, 2 for a wrong command line, a QV97_OEM_CODEPAGE that names no code page\n"
    "this system can convert, or a QV97_LOCK_WAIT, QV97_PRODUCT_CODE or QV97_WINDIR set to a\n"
    "value it cannot take. The log and the report are described in docs/BATCH.md.\n";

/// A directory given on the command line, made absolute so that it still names the same
/// directory once the batch runs in the host's directory; empty when it is not a directory.
std::string AbsoluteDirectory(const std::string& given) {
    std::error_code ec;
    const fs::path path = fs::absolute(qv97::platform::PathOf(given), ec);
    if (ec || !fs::is_directory(path, ec)) {
        return {};
    }
    std::string text = qv97::platform::TextOf(path.lexically_normal());
    if (text.empty() ||
        (text.back() != '/' && text.back() != static_cast<char>(fs::path::preferred_separator))) {
        text += static_cast<char>(fs::path::preferred_separator);
    }
    return text;
}

/// The local time as a person reads it: "2027-01-02 09:15".
std::string Now() {
    const std::time_t now = std::time(nullptr);
    const std::tm local = qv97::platform::LocalTime(now);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

/// What the report and the CSV tell of each client: this batch's clients, and for those it
/// skipped what an earlier batch of the season recorded.
std::vector<qv97::batch::ClientSummary>
ReportClients(const qv97::batch::BatchSummary& run,
              const std::vector<qv97::batch::ClientSummary>& done,
              const qv97::batch::SeasonRecord& season) {
    using namespace qv97::batch;
    std::vector<ClientSummary> clients;
    clients.reserve(run.clients.size());
    for (std::size_t i = 0; i < run.clients.size() && i < done.size(); ++i) {
        std::optional<ClientSummary> earlier;
        if (run.clients[i].result == ClientResult::Skipped) {
            earlier = season.Find(run.clients[i].number);
        }
        clients.push_back(earlier ? std::move(*earlier) : done[i]);
    }
    return clients;
}

/// The clients needing a look, or failed.
std::size_t NeedALook(const std::vector<qv97::batch::ClientSummary>& clients) {
    using qv97::batch::ClientStatus;
    return static_cast<std::size_t>(
        std::count_if(clients.begin(), clients.end(), [](const auto& c) {
            return c.status == ClientStatus::Review || c.status == ClientStatus::Failed;
        }));
}

/// Opens the season's record; one that cannot be written is told, and the batch goes on.
void OpenSeason(qv97::batch::SeasonRecord& season, const std::string& thisYearDirectory) {
    std::string error;
    if (!season.Open(qv97::batch::SeasonRecord::PathFor(thisYearDirectory), error)) {
        std::fprintf(stderr, "qv97batch: %s; the report tells the clients of this batch only\n",
                     error.c_str());
    }
}

/// Puts one output made at the start in place with its content; one that cannot be is told and
/// left out of what the summary names. False when it could not be.
bool CommitOutput(qv97::batch::OutputFile& file, const std::string& content, std::string& named) {
    std::string error;
    if (!file.IsOpen()) {
        return true;
    }
    if (file.Write(content) && file.Commit(error)) {
        return true;
    }
    std::fprintf(stderr, "qv97batch: %s\n", error.c_str());
    named.clear();
    return false;
}

/// The outputs named from where the batch was started, made absolute, and never where the
/// office's files are nor two at one path; false when one is refused (told).
bool OutputsAllowed(const qv97::batch::BatchOptions& options, std::string& logPath,
                    std::string& reportPath, std::string& csvPath) {
    std::error_code ec;
    for (std::string* path : {&logPath, &reportPath, &csvPath}) {
        if (path->empty()) {
            continue;
        }
        *path = qv97::platform::TextOf(
            fs::absolute(qv97::platform::PathOf(*path), ec).lexically_normal());
        if (const std::string refused = RefusedOutput(*path, options); !refused.empty()) {
            std::fprintf(
                stderr, "qv97batch: %s: the log and the report go elsewhere, and so does the CSV\n",
                refused.c_str());
            return false;
        }
    }
    for (const auto& [a, b] : {std::pair{&logPath, &reportPath}, std::pair{&logPath, &csvPath},
                               std::pair{&reportPath, &csvPath}}) {
        if (!a->empty() && !b->empty() &&
            fs::weakly_canonical(qv97::platform::PathOf(*a), ec) ==
                fs::weakly_canonical(qv97::platform::PathOf(*b), ec)) {
            std::fprintf(stderr, "qv97batch: two outputs cannot both be %s\n", a->c_str());
            return false;
        }
    }
    return true;
}

/// The log, the report, the CSV and the season's record of a run: opened once the host's lock
/// is held, beside their names (nothing a run may not write is ever touched, and what is written
/// at the end is known to be writable before the first client), put in place at the end.
struct Outputs {
    Outputs(const qv97::batch::BatchOptions& batch, std::string log_, std::string report_,
            std::string csv_)
        : options(batch), logPath(std::move(log_)), reportPath(std::move(report_)),
          csvPath(std::move(csv_)), started(Now()) {}

    const qv97::batch::BatchOptions& options;
    std::string logPath;
    std::string reportPath;
    std::string csvPath;
    std::string started; ///< when the batch started: the time of its conversions
    qv97::batch::BatchLog log;
    qv97::batch::OutputFile report;
    qv97::batch::OutputFile csv;
    qv97::batch::SeasonRecord season;
    std::vector<qv97::batch::ClientSummary> summaries; ///< in the order the clients were done
    bool seasonFailed = false;

    bool Open(std::string& error) {
        OpenSeason(season, options.thisYearDirectory);
        return (logPath.empty() || log.Open(logPath, error)) &&
               (reportPath.empty() || report.Create(reportPath, "report", error)) &&
               (csvPath.empty() || csv.Create(csvPath, "CSV", error));
    }

    void ClientDone(const qv97::batch::ClientRecord& c) {
        using namespace qv97::batch;
        if (log.IsOpen()) {
            log.Write(c); // a failed write is told when the log is put in place
        }
        summaries.push_back(SummaryOf(c, started));
        seasonFailed =
            (c.result == ClientResult::Converted && !season.Add(summaries.back())) || seasonFailed;
    }

    /// Puts everything in place and prints the summary; the exit status.
    int Finish(const qv97::batch::BatchSummary& summary, qv97::batch::Progress& progress) {
        using namespace qv97::batch;
        int status = summary.failed > 0 || summary.interrupted || !summary.error.empty() ? 1 : 0;
        std::string error;
        std::string logShown = log.IsOpen() ? logPath : std::string();
        if (log.IsOpen() && !log.Commit(error)) {
            std::fprintf(stderr, "qv97batch: %s\n", error.c_str());
            logShown.clear();
            status = 1;
        }
        if (!season.Close(error) || seasonFailed) {
            std::fprintf(stderr, "qv97batch: cannot keep the season's record: %s\n", error.c_str());
            status = 1;
        }
        const std::vector<ClientSummary> clients = ReportClients(summary, summaries, season);
        SummaryExtras extras{logShown, report.IsOpen() ? reportPath : std::string(),
                             csv.IsOpen() ? csvPath : std::string(), NeedALook(clients)};
        const bool reportWritten = CommitOutput(
            report, ReportHtml({summary, options, clients, Now(), QV97_VERSION}), extras.report);
        const bool csvWritten = CommitOutput(csv, ReportCsv(clients), extras.csv);
        status = reportWritten && csvWritten ? status : 1;
        if (!summary.error.empty()) {
            // One cause, one stop: the reason alone, without a summary of clients never looked at.
            std::fprintf(stderr, "qv97batch: %s\n", summary.error.c_str());
        } else {
            progress.Summary(summary, extras);
        }
        return status;
    }
};

int BatchProgram(int argc, char** argv) {
    using namespace qv97::batch;
    BatchOptions options;
    std::string host, lastYear, thisYear, logPath, reportPath, csvPath;
    bool quiet = false;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());

    CLI::App app(kDescription, "qv97batch");
    app.footer(kExitStatuses);
    app.add_option("HOSTDIR", host, "the host's directory (INFO97.PRM, DATA, tmp)")->required();
    app.add_option("LASTYEARDIR", lastYear, "the directory of last year's client files")
        ->required();
    app.add_option("THISYEARDIR", thisYear, "the directory this year's client files go to")
        ->required();
    app.add_option("-j,--jobs", jobs,
                   "clients converted at once, 1 to 256 (default: the number of cores)")
        ->check(CLI::Range(1u, kMaxJobs));
    std::uint64_t memoryMiB = 0;
    app.add_option("--memory", memoryMiB,
                   "MiB the clients converted at once may take together; a larger client waits "
                   "for the others (default: half of the machine's available memory)")
        ->check(CLI::Range(std::uint64_t{64}, std::uint64_t{1} << 30));
    app.add_flag("-f,--force", options.force,
                 "convert also the clients whose file of this year already exists");
    app.add_flag("-q,--quiet", quiet, "show nothing but failures");
    app.add_option("--log", logPath, "write one JSON line per client to FILE");
    app.add_option("--report", reportPath, "write the carry-forward report page to FILE.html");
    app.add_option("--csv", csvPath, "write one line per client (number, name, status, reasons)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }

    // No client's texts are read in a code page other than the one the office set, nor a batch
    // run on a default the office did not choose.
    if (const std::string problem = qv97::platform::SettingsProblem(
            qv97::platform::Settings::FromEnvironment(), qv97::batch::kBatchSettings);
        !problem.empty()) {
        std::fprintf(stderr, "qv97batch: %s; no client was converted\n", problem.c_str());
        return 2;
    }
    options.hostDirectory = AbsoluteDirectory(host);
    options.lastYearDirectory = AbsoluteDirectory(lastYear);
    options.thisYearDirectory = AbsoluteDirectory(thisYear);
    for (const auto& [given, absolute] : {std::pair{host, options.hostDirectory},
                                          {lastYear, options.lastYearDirectory},
                                          {thisYear, options.thisYearDirectory}}) {
        if (absolute.empty()) {
            std::fprintf(stderr, "qv97batch: %s is not a directory\n", given.c_str());
            return 1;
        }
    }
    options.jobs = jobs;
    options.memoryBudget = memoryMiB << 20;
    if (!OutputsAllowed(options, logPath, reportPath, csvPath)) {
        return 2;
    }
    if (qv97::platform::os::ChangeDirectory(options.hostDirectory).Failed()) {
        std::fprintf(stderr, "qv97batch: cannot work in %s\n", options.hostDirectory.c_str());
        return 1;
    }

    Progress progress(stdout, stderr, Progress::ModeFor(stdout, quiet));
    std::mutex output;
    BatchControl control;
    // Until the last output is written: a stop that comes after the last client still leaves
    // this run's log and report.
    SignalWatcher signals(control, [&](int /*signal*/, int count) {
        const std::lock_guard<std::mutex> lock(output);
        progress.Notice(count == 1 ? "stopping: finishing the clients in progress"
                                   : "still finishing the clients in progress");
    });
    Outputs outputs(options, logPath, reportPath, csvPath);
    const BatchSummary summary = RunBatch(
        options, control,
        [&](const ClientRecord& c, std::size_t done, std::size_t total) {
            {
                const std::lock_guard<std::mutex> lock(output);
                outputs.ClientDone(c);
                progress.ClientDone(c, done, total);
            }
            signals.TakeOwnSignals();
        },
        [&](std::string& error) { return outputs.Open(error); });
    const int status = outputs.Finish(summary, progress);
    signals.TakeOwnSignals();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // A fault of the program outside the clients' conversions (which the batch records client by
    // client) still ends in one line and an exit status: every client file is whole, saved by
    // this batch or as it was.
    try {
        return BatchProgram(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qv97batch: unexpected failure: %s; the batch stopped\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "qv97batch: unexpected failure; the batch stopped\n");
    }
    return 1;
}
