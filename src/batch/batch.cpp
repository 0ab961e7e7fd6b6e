/** @file batch.cpp The workers of a batch: each takes the next client, converts it in a context
 * and a temporary directory of its own, and hands back what became of it. */
#include "batch/batch.h"

#include "batch/directory_sync.h"
#include "batch/discovery.h"
#include "batch/memory_budget.h"
#include "batch/recording_ui.h"
#include "batch/workers.h"
#include "clientstore/client_files.h"
#include "clientstore/host_files.h"
#include "clientstore/names.h"
#include "conversion/driver/convert_client.h"
#include "conversion/driver/exit_status.h"
#include "conversion/driver/host_lock.h"
#include "messages/error_reporting.h"
#include "model/tax_year.h"
#include "multipage/utilities.h"
#include "platform/codepage.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/os/directories.h"
#include "platform/settings.h"
#include "platform/system.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

namespace qv97::batch {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// The names of the batches' private directories: this and six characters.
constexpr std::string_view kWorkPrefix = "qv97batch-";

/// The private temporary directories of the workers, under one directory made for the batch
/// (readable by its owner alone: the notes are the clients' own), locked while the batch runs
/// and removed with it; those that killed batches left are swept first.
class WorkDirectories {
public:
    /// Where the workers' directories go by default: TMPDIR when it is set; otherwise the
    /// memory-backed /dev/shm when it can be written, since the note files a conversion makes
    /// and removes need never reach the disk; otherwise /tmp (on Windows the user's temporary
    /// folder).
    static std::string DefaultBase() { return platform::TemporaryBase(); }

    WorkDirectories(const std::string& under, unsigned workers, std::string& error) {
        const std::string base = under.empty() ? DefaultBase() : under;
        platform::SweepPrivateDirectories(base, kWorkPrefix);
        root_ = platform::MakePrivateDirectory(base, kWorkPrefix);
        if (root_.empty()) {
            error = "cannot make a temporary directory under " + base;
            return;
        }
        if (!lock_.Take(root_)) {
            error = "cannot lock the temporary directory " + root_;
            return;
        }
        const char separator = static_cast<char>(fs::path::preferred_separator);
        for (unsigned i = 1; i <= workers; ++i) {
            const std::string dir = root_ + separator + std::to_string(i);
            if (platform::os::MakeDirectory(dir).Failed()) {
                error = "cannot make the temporary directory " + dir;
                return;
            }
            dirs_.push_back(dir + separator);
        }
    }
    ~WorkDirectories() {
        if (!root_.empty()) {
            lock_.RemoveWithDirectory(root_);
        }
    }
    WorkDirectories(const WorkDirectories&) = delete;
    WorkDirectories& operator=(const WorkDirectories&) = delete;

    [[nodiscard]] const std::string& Of(unsigned worker) const { return dirs_[worker]; }

private:
    std::string root_;
    platform::PrivateDirectoryLock lock_;
    std::vector<std::string> dirs_;
};

/// Removes whatever an earlier client left in a worker's directory; returns the names of what
/// could not be removed (none, in a directory of the batch's own), with `error` set when the
/// directory could not be listed: the conversion is told what the directory holds, and an
/// earlier client's note it was not told of could mix with the next client's.
std::vector<std::string> EmptyDirectory(const std::string& dir, std::string& error) {
    std::vector<std::string> left;
    for (const std::string& name : ListDirectory(dir, error)) {
        std::error_code failed;
        fs::remove_all(platform::PathOf(dir) / platform::PathOf(name), failed);
        if (failed) {
            left.push_back(name);
        }
    }
    return left;
}

/// The files of this year's directory when the batch starts, by folded name (the names of each,
/// in byte order): a client whose file is among them was converted before. One listing for the
/// whole batch, instead of one search of a directory of thousands of files per client.
using ThisYearListing = std::map<std::string, std::vector<std::string>>;

/// The listing of this year's directory; `error` set when it cannot be read whole, since a
/// client whose file could not be seen would be converted over it.
ThisYearListing ThisYearFiles(const std::string& directory, const platform::FileCalls& calls,
                              std::string& error) {
    ThisYearListing files;
    for (std::string& name : ListDirectory(directory, error, calls)) {
        std::string folded = FoldedName(name);
        files[std::move(folded)].push_back(std::move(name));
    }
    for (auto& [folded, names] : files) {
        std::sort(names.begin(), names.end());
    }
    return files;
}

/// Whether the batch can write this year's files; `error` set when it cannot: one stop for the
/// whole office rather than one failure per client.
bool CanWriteIn(const std::string& directory, std::string& error) {
    if (const std::string why = platform::WhyNotWritable(directory); !why.empty()) {
        error = "cannot write in this year's directory " + platform::DisplayPath(directory) + ": " +
                why;
        return false;
    }
    return true;
}

/// The entries of this year's directory that a conversion of the client whose file is `name`
/// can look up: those named like its files (its file, its backup, whatever a save writes beside
/// them: the same eight characters, the dot and the ninth) and the model clients.
std::vector<std::string> NamesOfClient(const ThisYearListing& thisYear, const std::string& name) {
    std::vector<std::string> names;
    // The listing is ordered by folded name: the names of a prefix follow each other.
    for (const std::string& prefix : {FoldedName(name.substr(0, 10)), std::string("MODEL")}) {
        for (auto it = thisYear.lower_bound(prefix);
             it != thisYear.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
            names.insert(names.end(), it->second.begin(), it->second.end());
        }
    }
    return names;
}

/// What the batch shares between its workers, read-only while they run.
struct Shared {
    const BatchOptions& options;
    char editionCode;
    platform::Settings settings; ///< read once for the batch
    ThisYearListing thisYear;
};

/// A conversion context of a worker: this year's directory known from the batch's listing for
/// the names of this client and of the model (no other worker writes those), so that the
/// conversion need not read a directory of thousands of files again.
std::unique_ptr<ConversionContext> WorkerContext(const Shared& shared, const std::string& name,
                                                 std::unique_ptr<RecordingUserInterface> ui) {
    auto ctx = std::make_unique<ConversionContext>(shared.settings, std::move(ui));
    ctx->sys.files.KnowDirectory(shared.options.thisYearDirectory,
                                 NamesOfClient(shared.thisYear, name));
    return ctx;
}

/// Puts back this year's file of a client that has none but the copy an interrupted save left
/// beside it (its backup): that copy is this year's work. True when the file is back in place;
/// `problem` set when it could not be put back.
bool PutBackInterruptedSave(const Shared& shared, const std::string& name,
                            const std::string& target, std::string& problem) {
    auto ui = std::make_unique<RecordingUserInterface>();
    RecordingUserInterface& boxes = *ui;
    const auto ctx = WorkerContext(shared, name, std::move(ui));
    ctx->rep.holdFileErrors = true;
    if (RecoverInterruptedSave(ctx->store, target) != 0) {
        const std::vector<std::string> shown = boxes.Take();
        problem = "cannot put back this year's file from " +
                  platform::DisplayPath(BackupFileName(target)) +
                  ", the copy an interrupted save left" +
                  (shown.empty() ? std::string() : ": " + shown.front());
        return false;
    }
    // Back in place or not there: a look that fails is neither, and the client is not converted.
    const std::optional<bool> there = ctx->sys.files.LookFor(target);
    if (!there) {
        problem = "cannot look for this year's file " + platform::DisplayPath(target) + ": " +
                  messages::ErrorMessage(ctx->sys.files.IoResult(), 'A') + "; nothing was saved";
        return false;
    }
    return *there;
}

ClientRecord ConvertOne(const Shared& shared, DirectorySyncs& syncs, const Candidate& candidate,
                        const std::string& swapDir) {
    const BatchOptions& o = shared.options;
    ClientRecord r;
    r.number = platform::CodePage::AnsiToUtf8(ShownNumber(candidate.number));
    r.name = candidate.name;
    r.file = candidate.file;
    if (!candidate.problem.empty()) {
        r.reason = candidate.problem;
        return r;
    }
    const std::string name = ClientFileName(candidate.number, shared.editionCode, kThisYearDigit);
    const auto existing = shared.thisYear.find(FoldedName(name));
    // Of names that differ by case only, the first in byte order is the one a conversion finds.
    r.target = platform::NormalizePath(
        WithTrailingSeparator(o.thisYearDirectory) +
        (existing != shared.thisYear.end() ? existing->second.front() : name));
    if (!o.force && existing != shared.thisYear.end()) {
        r.result = ClientResult::Skipped;
        r.reason = "this year's file already exists";
        return r;
    }
    if (!o.force && shared.thisYear.contains(FoldedName(BackupFileName(name)))) {
        if (PutBackInterruptedSave(shared, name, r.target, r.reason)) {
            r.result = ClientResult::Skipped;
            r.reason = "this year's file already exists (put back from the copy an interrupted "
                       "save left beside it)";
            return r;
        }
        if (!r.reason.empty()) {
            return r;
        }
    }

    std::vector<std::string> left = EmptyDirectory(swapDir, r.reason);
    if (!r.reason.empty()) {
        return r;
    }
    const Clock::time_point start = Clock::now();
    auto ui = std::make_unique<RecordingUserInterface>();
    RecordingUserInterface& boxes = *ui;
    const auto context = WorkerContext(shared, name, std::move(ui));
    ConversionContext& ctx = *context;
    ctx.trace = &r.trace;
    // The worker's own directory: no one else writes there.
    ctx.sys.files.KnowDirectory(swapDir, std::move(left));
    // This year's directory is flushed for several clients at once, after their saves.
    ctx.sys.files.DeferDirectorySyncs();
    // Without --force, the skip is decided again at the save: a file of this year that another
    // program saved while the batch ran is never replaced.
    ctx.store.NeverReplace = !o.force;
    // The file is loaded only if it still holds the client the office's listing found in it.
    ctx.ExpectedNumber = candidate.number;
    const ConversionOutcome outcome = RunConversion(
        ctx, {o.hostDirectory, o.lastYearDirectory, o.thisYearDirectory, candidate.number},
        RunOptions::BatchWorker(swapDir));
    for (const std::string& dir : ctx.sys.files.TakeDeferredSyncs()) {
        // A client counts as converted once its file's name lasts through a power cut; a flush
        // that fails leaves the file in place, as a save does.
        syncs.SyncAfter(dir);
    }
    r.messages = boxes.Take();
    r.milliseconds = MillisecondsSince(start);
    if (outcome.converted) {
        r.result = ClientResult::Converted;
    } else if (ctx.store.FoundFileAtSave) {
        r.result = ClientResult::Skipped;
        r.reason = "this year's file was saved by another program while the batch ran" +
                   (platform::DosPath::FromDos(ctx.store.FoundAtSave).Name() ==
                            platform::DosPath::FromDos(r.target).Name()
                        ? std::string()
                        : " (as " +
                              platform::CodePage::AnsiToUtf8(
                                  platform::DisplayPath(ctx.store.FoundAtSave)) +
                              ")") +
                   "; it was left as it is";
        r.messages.clear();
        r.trace = {};
    } else {
        r.result = ClientResult::Failed;
        r.reason =
            ctx.LoadRefusal.empty() ? outcome.reason : ctx.LoadRefusal + "; nothing was saved";
        r.trace = {};
    }
    return r;
}

/// The host directory as a batch holds it: its parameters read and its lock taken, once for all
/// the clients, so that no conversion started by the host meanwhile shares its notes.
struct HostHold {
    std::unique_ptr<ConversionContext> ctx;
    platform::FileLock lock;
    char editionCode = 'J'; ///< position 11 of the host's parameters: it gives the file names
};

/// Reads the host's parameters and takes the host's lock; false with `error` set when either
/// cannot be done.
bool HoldHost(const BatchOptions& o, const platform::Settings& settings, HostHold& hold,
              std::string& error) {
    // The boxes of a host that cannot be held are told by `error` alone.
    hold.ctx =
        std::make_unique<ConversionContext>(settings, std::make_unique<RecordingUserInterface>());
    ConversionContext& ctx = *hold.ctx;
    ctx.store.ExecutePath = o.hostDirectory;
    ctx.store.SwapFile = TemporaryDirectoryOf(ctx.store.ExecutePath);
    if (const std::uint16_t status = IOParam(ctx.store, 1); status != 0) {
        error = "cannot read the host's parameter file " +
                platform::DisplayPath(ParamFileName(o.hostDirectory)) + ": " +
                messages::ErrorMessage(status, 'A');
        return false;
    }
    ctx.rep.Language = ctx.client.LanguageCode();
    hold.editionCode = ctx.client.EditionCode();
    if (LockHostDirectory(ctx, hold.lock, &error)) {
        return false;
    }
    return true;
}

/// The memory converting a client takes: nothing for a file refused as it was found.
std::uint64_t MemoryShare(const Candidate& candidate) {
    if (!candidate.problem.empty()) {
        return 0;
    }
    std::error_code error;
    const std::uintmax_t bytes =
        std::filesystem::file_size(platform::PathOf(candidate.file), error);
    return ConversionMemory(error ? 0 : static_cast<std::uint64_t>(bytes));
}

/// The record of a client whose conversion a fault of the program ended outside the conversion
/// itself (which tells its own faults in the outcome).
ClientRecord Unexpected(const Candidate& candidate, const std::string& what) {
    ClientRecord record;
    record.number = ShownNumber(candidate.number);
    record.file = candidate.file;
    record.result = ClientResult::Failed;
    record.reason = "unexpected failure: " + what;
    return record;
}

/// Runs the loop of one worker. A fault of the program in it (the caller's `done` included) stops
/// the batch as a signal does, the clients in progress finished and no other started; the first
/// such fault is kept in `fault` (under `mutex`) as the batch's error.
void RunWorker(const std::function<void()>& loop, BatchControl& control, std::mutex& mutex,
               std::string& fault) {
    std::string what;
    try {
        loop();
        return;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an exception of no known kind";
    }
    control.stop = true;
    const std::lock_guard<std::mutex> lock(mutex);
    if (fault.empty()) {
        fault = "unexpected failure: " + what;
    }
}

/// Converts a client once its memory share is taken, and gives the share back; nothing when the
/// batch is stopped while the client waits for it. Any failure is the client's, with its reason.
std::optional<ClientRecord> ConvertWithinBudget(const Shared& shared, DirectorySyncs& syncs,
                                                const Candidate& candidate, const std::string& work,
                                                MemoryBudget& memory,
                                                const std::atomic<bool>& stop) {
    const std::uint64_t share = MemoryShare(candidate);
    if (!memory.Acquire(share, stop)) {
        return std::nullopt;
    }
    const MemoryHeld held(memory, share);
    ClientRecord record;
    try {
        record = ConvertOne(shared, syncs, candidate, work);
    } catch (const std::exception& e) {
        record = Unexpected(candidate, e.what());
    } catch (...) {
        record = Unexpected(candidate, "an exception of no known kind");
    }
    return record;
}

/// Everything a batch does before its first client, each step a stop of the whole batch when it
/// fails: the host held, the caller's outputs opened (only then: a batch refused by the lock
/// touches nothing of the one that holds it), this year's directory writable, last year's
/// clients found and this year's directory listed.
bool Prepare(const BatchOptions& options, const platform::Settings& settings,
             const BatchStarted& started, HostHold& host, Discovery& found,
             ThisYearListing& thisYear, std::string& error) {
    if (!HoldHost(options, settings, host, error) || (started && !started(error)) ||
        !CanWriteIn(options.thisYearDirectory, error)) {
        return false;
    }
    platform::FileCalls calls;
    calls.Arm(options.faults);
    found = FindClients(options.lastYearDirectory, host.editionCode, calls);
    if (!found.error.empty()) {
        error = found.error;
        return false;
    }
    thisYear = ThisYearFiles(options.thisYearDirectory, calls, error);
    return error.empty();
}

} // namespace

const char* ResultName(ClientResult result) {
    switch (result) {
    case ClientResult::Converted:
        return "converted";
    case ClientResult::Skipped:
        return "skipped";
    case ClientResult::Failed:
        break;
    }
    return "failed";
}

BatchSummary RunBatch(const BatchOptions& options, BatchControl& control, const ClientDone& done,
                      const BatchStarted& started) {
    BatchSummary summary;
    const Clock::time_point start = Clock::now();
    try {
        const platform::Settings settings = platform::Settings::FromEnvironment();
        HostHold host;
        Discovery found;
        ThisYearListing thisYear;
        if (!Prepare(options, settings, started, host, found, thisYear, summary.error)) {
            return summary;
        }
        const char edition = host.editionCode;
        summary.models = found.models;
        summary.total = found.clients.size();
        const unsigned jobs = std::max(
            1u, std::min<unsigned>(options.jobs,
                                   static_cast<unsigned>(std::max<std::size_t>(summary.total, 1))));
        WorkDirectories work(options.workDirectory, jobs, summary.error);
        if (!summary.error.empty()) {
            return summary;
        }

        const Shared shared{options, edition, settings, std::move(thisYear)};
        DirectorySyncs syncs;
        summary.memoryBudget =
            options.memoryBudget != 0 ? options.memoryBudget : DefaultMemoryBudget();
        MemoryBudget memory(summary.memoryBudget);
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        std::string fault; ///< the first fault of the program in a worker, which stops the batch
        const auto work1 = [&](unsigned index) {
            for (;;) {
                if (control.stop.load()) {
                    return;
                }
                const std::size_t i = next.fetch_add(1);
                if (i >= found.clients.size()) {
                    return;
                }
                std::optional<ClientRecord> converted = ConvertWithinBudget(
                    shared, syncs, found.clients[i], work.Of(index), memory, control.stop);
                if (!converted) {
                    return; // stopped while it waited for its memory: the client is not started
                }
                ClientRecord record = std::move(*converted);
                const std::lock_guard<std::mutex> lock(mutex);
                summary.clients.push_back(std::move(record));
                const ClientRecord& kept = summary.clients.back();
                switch (kept.result) {
                case ClientResult::Converted:
                    ++summary.converted;
                    break;
                case ClientResult::Skipped:
                    ++summary.skipped;
                    break;
                case ClientResult::Failed:
                    ++summary.failed;
                    break;
                }
                if (done) {
                    done(kept, summary.clients.size(), summary.total);
                }
                // The facts of the two files are told to `done`; a batch of thousands of
                // clients keeps only what became of each.
                summary.clients.back().trace.lastYear = {};
                summary.clients.back().trace.thisYear = {};
            }
        };
        const auto worker = [&](unsigned index) {
            RunWorker([&] { work1(index); }, control, mutex, fault);
        };
        RunWorkers(jobs, worker);
        summary.memoryPeak = memory.Peak();
        summary.notStarted = summary.total - summary.clients.size();
        summary.interrupted = summary.notStarted > 0;
        summary.error = fault;
    } catch (const std::exception& e) {
        summary.error = std::string("unexpected failure: ") + e.what();
    } catch (...) {
        summary.error = "unexpected failure: an exception of no known kind";
    }
    summary.seconds = MillisecondsSince(start) / 1000.0;
    return summary;
}

} // namespace qv97::batch
