/** @file driver.h The conversion of one client: the command line, the load phase, the Quebec and
 * federal passes and the save phase, in their fixed order. */
#pragma once

#include "conversion/context/conversion_context.h"
#include "conversion/context/vocabulary.h"
#include "conversion/driver/exit_status.h"
#include "platform/settings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv97::conversion {

/// The command line as the host passes it: parameters separated by blanks or control
/// characters; a parameter that is not given reads as empty.
std::vector<std::string> SplitParameters(const std::vector<std::string>& arguments);

/// What became of a run before the conversion proper.
enum class StartOutcome {
    Ready,   ///< parameters taken and host parameters read: the conversion can run
    Refused, ///< a parameter names something outside its directory; reported, nothing touched
    NoHostParameters, ///< the host's parameter file could not be read; reported
};

/// Takes the four parameters into the context, the program directory, the temporary directory
/// and the host's parameters (steps 2 to 5 of the main window's start). `status` receives the
/// I/O status when the host's parameter file could not be read.
StartOutcome TakeParameters(ConversionContext& ctx, const std::vector<std::string>& parameters,
                            std::uint16_t& status);

/// The whole conversion: load, Quebec pass (edition code "J"), federal pass, save. A load that
/// failed, and a client without a file of last year whose file of this year exists, stop it
/// before anything is saved; each stop is reported in one box. Returns how it ended.
ExitStatus AppelProcessConvertion(ConversionContext& ctx);

/// The load phase (Chargement, "loading"): allocates the tables, loads this year's model client
/// and keeps its tables, loads last year's client over it, drops what is not carried and keeps
/// the override marks of fields 508 and 2180 before the override tables are cleared. Returns 0,
/// or the status of the load that failed (the passes must not run then).
std::uint16_t Chargement(ConversionContext& ctx);
/// The Quebec pass: this year's Quebec tables made from last year's.
void ProcessConvertionTp1(ConversionContext& ctx);
/// The federal pass: this year's federal tables made from last year's.
void ProcessConvertionT1(ConversionContext& ctx);
/// The conversion steps of the current return (TransfertData, "carry the data over"), for each
/// person that goes on, the current selection kept.
void TransfertData(ConversionContext& ctx);
/// The save phase (Sauvegarde, "saving"): writes this year's client file, marked converted, and
/// releases every table. Returns the status of the save, 0 when saved.
std::uint16_t Sauvegarde(ConversionContext& ctx);
/// Clears the per-form flag tables before the passes rebuild them.
void InitPointeur(ConversionContext& ctx);

/// The conversion of the client whose parameters are in the context, once the host directory is
/// locked: what an interrupted save left is put in order, then AppelProcessConvertion. For a
/// caller that holds the host's lock itself (a batch of clients).
ExitStatus ConvertClient(ConversionContext& ctx);

} // namespace qv97::conversion
