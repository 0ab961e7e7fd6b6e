/** @file error.h The Win32 back end's reading of GetLastError: the file status codes (mostly the
 * old platform's own numbers) and the failures the file layer acts on. */
#pragma once

#include "platform/os/error.h"

#include <cstdint>

namespace qv97::platform::win32 {

/// What a call was doing when it failed: it decides the status of a full disk and of a fault.
enum class Use : std::uint8_t { General, Read, Write };
/// The error of a call that failed with the Win32 error `err` (0: none).
os::Error ErrorOf(unsigned long err, Use use = Use::General);
/// The error of the call that just failed, from GetLastError.
os::Error LastError(Use use = Use::General);

} // namespace qv97::platform::win32
