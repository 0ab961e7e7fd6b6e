/** @file main.cpp qv97batch: carries forward every client of last year's directory, as qv97conv
 * carries forward one, several at a time, with progress, a summary, a log and a report.
 * Usage: qv97batch HOSTDIR LASTYEARDIR THISYEARDIR [--jobs N] [--memory MIB] [--force] [--quiet]
 * [--log FILE] [--report FILE.html] */
#include "batch/batch.h"
#include "batch/batch_log.h"
#include "batch/output_file.h"
#include "batch/progress.h"
#include "batch/report.h"
#include "batch/signals.h"
#include "platform/codepage.h"
#include "platform/settings.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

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
    "could not run, 2 for a wrong command line or a QV97_OEM_CODEPAGE that names no code page\n"
    "this system can convert. The log and the report are described in docs/BATCH.md.\n";

/// A directory given on the command line, made absolute so that it still names the same
/// directory once the batch runs in the host's directory; empty when it is not a directory.
std::string AbsoluteDirectory(const std::string& given) {
    std::error_code ec;
    const fs::path path = fs::absolute(given, ec);
    if (ec || !fs::is_directory(path, ec)) {
        return {};
    }
    std::string text = path.lexically_normal().string();
    if (text.empty() || text.back() != '/') {
        text += '/';
    }
    return text;
}

/// Makes the paths of the log and the report absolute, named from where the batch was started;
/// why they may not be written (empty when they may): never where the office's files are, and
/// never one file for both.
std::string CheckOutputs(const qv97::batch::BatchOptions& options, std::string& logPath,
                         std::string& reportPath) {
    std::error_code ec;
    for (std::string* path : {&logPath, &reportPath}) {
        if (path->empty()) {
            continue;
        }
        *path = fs::absolute(*path, ec).lexically_normal().string();
        if (std::string refused = qv97::batch::RefusedOutput(*path, options); !refused.empty()) {
            return refused + ": the log and the report go elsewhere";
        }
    }
    if (!logPath.empty() && !reportPath.empty() &&
        fs::weakly_canonical(logPath, ec) == fs::weakly_canonical(reportPath, ec)) {
        return "the log and the report cannot both be " + logPath;
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    using namespace qv97::batch;
    BatchOptions options;
    std::string host, lastYear, thisYear, logPath, reportPath;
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
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }

    // No client's texts are read in a code page other than the one the office set.
    if (const std::string problem =
            qv97::platform::OemCodePageProblem(qv97::platform::Settings::FromEnvironment());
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
    if (const std::string refused = CheckOutputs(options, logPath, reportPath); !refused.empty()) {
        std::fprintf(stderr, "qv97batch: %s\n", refused.c_str());
        return 2;
    }
    if (::chdir(options.hostDirectory.c_str()) != 0) {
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
    BatchLog log;
    OutputFile report;
    // Opened once the host's lock is held, beside their names: nothing a run may not write is
    // ever touched.
    const auto openOutputs = [&](std::string& error) {
        return (logPath.empty() || log.Open(logPath, error)) &&
               (reportPath.empty() || report.Create(reportPath, "report", error));
    };
    const BatchSummary summary = RunBatch(
        options, control,
        [&](const ClientRecord& c, std::size_t done, std::size_t total) {
            {
                const std::lock_guard<std::mutex> lock(output);
                if (log.IsOpen()) {
                    log.Write(c); // a failed write is told when the log is put in place
                }
                progress.ClientDone(c, done, total);
            }
            signals.TakeOwnSignals();
        },
        openOutputs);

    int status = summary.failed > 0 || summary.interrupted || !summary.error.empty() ? 1 : 0;
    if (!summary.error.empty()) {
        // One cause, one stop: the reason alone, without a summary of clients never looked at.
        std::fprintf(stderr, "qv97batch: %s\n", summary.error.c_str());
    } else {
        progress.Summary(summary);
    }
    std::string error;
    if (log.IsOpen() && !log.Commit(error)) {
        std::fprintf(stderr, "qv97batch: %s\n", error.c_str());
        status = 1;
    }
    if (report.IsOpen() && !(report.Write(ReportHtml(summary, options)) && report.Commit(error))) {
        std::fprintf(stderr, "qv97batch: %s\n", error.c_str());
        status = 1;
    }
    signals.TakeOwnSignals();
    return status;
}
