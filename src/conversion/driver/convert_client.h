/** @file convert_client.h One client converted as qv97conv converts it, without a main window,
 * with what became of it told to the caller: the entry a batch of clients goes through. */
#pragma once

#include "conversion/context/conversion_context.h"
#include "conversion/context/vocabulary.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv97::conversion {

/// What became of one client's conversion.
struct ConversionOutcome {
    bool converted = false; ///< this year's file was written
    /// Why it failed: an I/O status, or the exit status qv97conv would end with (0 when converted).
    std::uint16_t status = 0;
    std::string reason; ///< why the client was not converted, one line of UTF-8
};

/// Converts one client as qv97conv does with these four parameters (host directory, last
/// year's directory, this year's directory, client number): parameters and host parameters
/// taken, load, Quebec pass, federal pass, save. When last year's client or this year's model
/// cannot be read, nothing is saved. `swapDirectory`, when not empty, stands in for the host's
/// temporary directory (the client's note files and the host's working files), so that
/// conversions at the same time never share one. Boxes go to the context's user interface; no
/// main window is made. Never throws.
ConversionOutcome ConvertClientWithOutcome(ConversionContext& ctx,
                                           const std::vector<std::string>& parameters,
                                           std::string_view swapDirectory = {});

} // namespace qv97::conversion
