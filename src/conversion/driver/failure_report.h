/** @file failure_report.h The one message of a conversion that could not be done: it names the
 * client, what went wrong and the file as it lies on the disk. */
#pragma once

#include "conversion/context/conversion_context.h"
#include "conversion/context/vocabulary.h"
#include "conversion/driver/exit_status.h"
#include "messages/texts.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qv97::conversion {

/// The client number as a message shows it: without its trailing blanks, in the Windows code page.
std::string ShownClient(const ConversionContext& ctx);

/// A path as a message shows it: the real path on the disk, in the Windows code page.
std::string ShownPath(std::string_view dosPath);

/// Shows a stop box with the product's caption in the user's language.
void ShowStop(ConversionContext& ctx, std::string_view text);

/// Reports a conversion that stopped at a failed file operation, in one box: `text`
/// (NotConverted or NotSaved) with the client, what went wrong and the file. What went wrong is
/// the first failure the run kept (ctx.rep.failure), or else `status` on `file`. Returns `exit`.
ExitStatus ReportFailure(ConversionContext& ctx, messages::TextId text, ExitStatus exit,
                         std::uint16_t status, std::string_view file);

} // namespace qv97::conversion
