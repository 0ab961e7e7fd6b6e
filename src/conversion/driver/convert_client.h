/** @file convert_client.h The one run path of a conversion: qv97conv and a batch of clients both
 * convert a client through RunConversion and format the outcome it gives, as an exit status or
 * as a line of the batch's log. */
#pragma once

#include "conversion/context/conversion_context.h"
#include "conversion/context/vocabulary.h"
#include "conversion/driver/exit_status.h"
#include "platform/settings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv97::conversion {

/// The settings qv97conv reads: it refuses to start when one of them is set to a value it
/// cannot take (platform::SettingsProblem).
inline constexpr std::array kConversionSettings = {
    platform::Setting::Ui,          platform::Setting::ModuleDir,  platform::Setting::OemCodePage,
    platform::Setting::ProductCode, platform::Setting::WindowsDir, platform::Setting::LockWait,
};

/// What became of one client's conversion.
struct ConversionOutcome {
    bool converted = false; ///< this year's file was written
    /// Why it failed: an I/O status, or the exit status qv97conv would end with (0 when converted).
    std::uint16_t status = 0;
    std::string reason; ///< why the client was not converted, one line of UTF-8
    ExitStatus exit = ExitStatus::Converted; ///< the exit status of qv97conv for the run
};

/// Who holds the lock of the host directory during a run.
enum class HostLockMode : std::uint8_t {
    Take,         ///< the run takes it (LockHostDirectory) and gives it back at its end
    HeldByCaller, ///< the caller holds it for several runs (a batch of clients)
};

/// How a run is made: by qv97conv for one client, or by a worker of a batch.
struct RunOptions {
    HostLockMode locking = HostLockMode::Take;
    /// When not empty, stands in for the host's temporary directory (the client's note files
    /// and the host's working files), so that conversions at the same time never share one.
    std::string_view swapDirectory;
    /// Whether a run that stops before the conversion (the host's parameters unread) or on a
    /// fatal error (the message file, the notes, the memory) tells the person too, in a box or
    /// on standard error, as qv97conv does; a batch tells it in its log from the outcome alone.
    bool tellThePerson = true;

    /// A worker of a batch: the batch holds the host's lock and gives each worker a temporary
    /// directory of its own.
    static RunOptions BatchWorker(std::string_view swapDirectory) {
        return {HostLockMode::HeldByCaller, swapDirectory, false};
    }
};

/// Converts one client for these four parameters (host directory, last year's directory, this
/// year's directory, client number): parameters and host parameters taken, the host directory
/// locked (unless the caller holds it), load, Quebec pass, federal pass, save. When last year's
/// client or this year's model cannot be read, nothing is saved. Boxes go to the context's user
/// interface; no main window is made. Every failure is reported once, with the client and the
/// real path, and ends in the outcome: exceptions of the message file, the notes and the memory
/// end here (any other exception as well for a run that does not tell the person).
ConversionOutcome RunConversion(ConversionContext& ctx, const std::vector<std::string>& parameters,
                                const RunOptions& options = {});

/// Entry of qv97conv: "--help" prints the usage and exit statuses; a start without parameters is
/// refused; otherwise RunConversion, then the main window "Conversion" after a conversion.
/// Returns the exit status.
int RunConversionProgram(const std::vector<std::string>& arguments,
                         const platform::Settings& settings);

} // namespace qv97::conversion
