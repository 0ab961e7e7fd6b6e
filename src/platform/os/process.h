/** @file process.h The operating system's service of the running process. */
#pragma once

namespace qv97::platform::os {

/// Ends the process at once, as a power cut or a kill would: no clean-up, no flush.
[[noreturn]] void KillThisProcess();

} // namespace qv97::platform::os
