/** @file errno_status.h The POSIX back end's reading of errno: the file status codes and the
 * failures the file layer acts on. */
#pragma once

#include "platform/os/error.h"

#include <cstdint>

namespace qv97::platform {

/// Maps an errno value onto the status codes. ENOENT gives 2 (file not found); the operations
/// turn it into 3 themselves when the directory of the name is missing. EROFS gives 150
/// (write-protected), EIO 162 (hardware failure) outside reads and writes, and an errno without
/// a closer meaning 162 as well.
std::uint16_t StatusFromErrno(int err);
/// The status of a failed read: EIO is a disk read error (100), the rest as StatusFromErrno.
std::uint16_t ReadStatusFromErrno(int err);
/// The status of a failed write, flush or close: ENOSPC, EDQUOT and EFBIG are a full disk
/// (101), EIO a device write fault (160), the rest as StatusFromErrno.
std::uint16_t WriteStatusFromErrno(int err);

namespace posix {

/// What a call was doing when it failed: it decides the status of EIO and of a full disk.
enum class Use : std::uint8_t { General, Read, Write };

/// The error of a call that failed with `err` (0: none).
os::Error ErrorOf(int err, Use use = Use::General);
/// The error of the call that just failed, from errno.
os::Error LastError(Use use = Use::General);

} // namespace posix

} // namespace qv97::platform
