/** @file host_lock.h The lock that keeps two conversions out of one host directory: they would
 * share its temporary directory, and with it the notes of the client being converted. */
#pragma once

#include "conversion/context/conversion_context.h"
#include "conversion/context/vocabulary.h"
#include "conversion/driver/exit_status.h"
#include "platform/file_lock.h"

#include <optional>
#include <string>
#include <string_view>

namespace qv97::conversion {

/// The lock file, in the host's temporary directory SwapFile.
inline constexpr std::string_view kHostLockFile = "QV97CONV.LCK";

/// Takes the advisory lock of the host directory for the rest of the run, waiting up to the
/// run's lock wait for another run to end; the temporary directory is made when it is missing.
/// Returns nothing when the lock is held (the run goes on); otherwise reports why in one box and
/// returns HostBusy, with `why`, when given, set to the reason in a line of English for a caller
/// that converts no one client (a batch).
std::optional<ExitStatus> LockHostDirectory(ConversionContext& ctx, platform::FileLock& lock,
                                            std::string* why = nullptr);

} // namespace qv97::conversion
