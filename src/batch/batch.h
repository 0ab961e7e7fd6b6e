/** @file batch.h A whole office carried forward: every client of last year's directory
 * converted as qv97conv converts it, by several workers at once, each with a conversion context
 * and a temporary directory of its own, with what became of each client. */
#pragma once

#include "batch/vocabulary.h"
#include "conversion/context/trace.h"
#include "platform/fault_plan.h"
#include "platform/settings.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv97::batch {

/// The settings a batch reads, those of a conversion but for the boxes it never shows (QV97_UI,
/// QV97_MODULE_DIR): it refuses to start when one of them is set to a value it cannot take.
inline constexpr std::array kBatchSettings = {
    platform::Setting::OemCodePage,
    platform::Setting::ProductCode,
    platform::Setting::WindowsDir,
    platform::Setting::LockWait,
};

struct BatchOptions {
    std::string hostDirectory;     ///< the host's directory: INFO97.PRM, DATA and tmp
    std::string lastYearDirectory; ///< last year's client files
    std::string thisYearDirectory; ///< this year's client files are written here
    unsigned jobs = 1;             ///< workers converting at once
    /// The memory the clients converted at once may take together, in bytes (ConversionMemory of
    /// each): a client waits for its share, a client larger than all of it converts alone. 0:
    /// DefaultMemoryBudget, from the memory the machine has available.
    std::uint64_t memoryBudget = 0;
    bool force = false; ///< convert also the clients whose file of this year already exists
    /// Where the workers make their private temporary directories (the system's temporary
    /// directory when empty).
    std::string workDirectory;
    /// For tests: the simulated failures the batch's own listings of the office's directories
    /// meet (none by default).
    platform::FaultPlan faults;
};

enum class ClientResult : std::uint8_t { Converted, Skipped, Failed };

/// What became of one client.
struct ClientRecord {
    std::string number; ///< as a person reads it (trailing blanks removed); empty when unknown
    std::string name;   ///< the taxpayer's name of last year's first record, UTF-8
    std::string file;   ///< last year's file
    std::string target; ///< this year's file
    ClientResult result = ClientResult::Failed;
    std::string reason;                ///< why it was skipped or failed
    std::vector<std::string> messages; ///< the boxes the conversion showed, UTF-8
    ConversionTrace trace;             ///< what the conversion did (converted clients)
    double milliseconds = 0;           ///< time of the conversion
};

/// Asks a running batch to stop: no client is started once it is set, and the clients being
/// converted finish, so that no file is left half written.
struct BatchControl {
    std::atomic<bool> stop{false};
};

/// Told of each client as soon as it is done, from one thread at a time.
using ClientDone =
    std::function<void(const ClientRecord& client, std::size_t done, std::size_t total)>;

struct BatchSummary {
    std::vector<ClientRecord> clients; ///< every client done, in the order they were done
    std::size_t total = 0;             ///< clients found
    std::size_t converted = 0;
    std::size_t skipped = 0;
    std::size_t failed = 0;
    std::size_t notStarted = 0; ///< left when the batch was stopped
    std::size_t models = 0;     ///< model clients left out
    bool interrupted = false;
    double seconds = 0;             ///< the whole batch
    std::uint64_t memoryBudget = 0; ///< the budget the batch kept to, in bytes
    std::uint64_t memoryPeak = 0;   ///< the most of it the clients converted at once took
    /// A failure of the whole batch (last year's directory or the host's parameter file could
    /// not be read, no temporary directory could be made); no client was converted.
    std::string error;
};

/// Called once the host's lock is held, before anything is read or converted (the caller opens
/// its outputs then); false, with the reason set, stops the batch.
using BatchStarted = std::function<bool(std::string& error)>;

/// Runs the batch: holds the host, calls `started`, finds the clients (batch/discovery.h),
/// converts each that has no file of this year (all of them with `force`), `jobs` at a time,
/// and calls `done` after each. A client that fails is recorded with its reason and the batch
/// goes on. Without `force` a client's file is never saved over a file of this year, even one
/// that appeared while the batch ran. The facts of each client's two files (trace.lastYear,
/// trace.thisYear) are for `done`: the summary does not keep them. Never throws.
BatchSummary RunBatch(const BatchOptions& options, BatchControl& control,
                      const ClientDone& done = {}, const BatchStarted& started = {});

/// "converted", "skipped" or "failed".
const char* ResultName(ClientResult result);

} // namespace qv97::batch
