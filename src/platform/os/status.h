/** @file status.h The status codes of file operations (0 = success): the numbers the pending
 * status carries and the error texts are keyed on: every back end of the system's services
 * maps its failures onto them, so they are the same on every system. */
#pragma once

#include <cstdint>

namespace qv97::platform {

/// Status codes of file operations (0 = success), the numbers the error texts are keyed on.
namespace status {
inline constexpr std::uint16_t kOk = 0;
inline constexpr std::uint16_t kFileNotFound = 2;
inline constexpr std::uint16_t kPathNotFound = 3;
inline constexpr std::uint16_t kTooManyOpenFiles = 4;
inline constexpr std::uint16_t kAccessDenied = 5;
inline constexpr std::uint16_t kInvalidHandle = 6;
inline constexpr std::uint16_t kInvalidAccessCode = 12;
inline constexpr std::uint16_t kCannotRemoveCurrentDir = 16;
inline constexpr std::uint16_t kNotSameDevice = 17;
inline constexpr std::uint16_t kDiskRead = 100; ///< also: a read that came back short
inline constexpr std::uint16_t kDiskFull = 101; ///< also: a write that went out short
inline constexpr std::uint16_t kFileNotAssigned = 102;
inline constexpr std::uint16_t kFileNotOpen = 103;
inline constexpr std::uint16_t kFileNotOpenForInput = 104;
inline constexpr std::uint16_t kFileNotOpenForOutput = 105;
inline constexpr std::uint16_t kWriteProtected = 150;
inline constexpr std::uint16_t kDriveNotReady = 152;
inline constexpr std::uint16_t kDeviceWriteFault = 160;
inline constexpr std::uint16_t kHardwareFailure = 162;
/// A pipe, a device or a socket where a file was to be read or written: refused unread, never
/// waited on.
inline constexpr std::uint16_t kNotAFile = 163;
inline constexpr std::uint16_t kInsufficientMemory = 203;
} // namespace status

} // namespace qv97::platform
