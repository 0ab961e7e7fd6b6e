/** @file error.h What a failed call of the operating system means to the file layer: the kind
 * of failure it acts on, and the status code the failure gives. */
#pragma once

#include "platform/os/status.h"

#include <cstdint>
#include <string>

namespace qv97::platform::os {

/// The failures the file layer tells apart; every other one is `Other`, known by its status.
enum class Failure : std::uint8_t {
    None,
    NotFound,      ///< no entry of that name
    NotADirectory, ///< a directory of the path is missing or is not a directory
    Link,          ///< a link met where none is to be followed
    Exists,        ///< an entry of that name is there already
    AccessDenied,  ///< the entry is there but may not be opened so
    NotAFile,      ///< a pipe, a device or a socket where a regular file was to be opened
    Directory,     ///< a directory where a regular file was to be opened (status 5)
    Other,
};

/// The outcome of one call of the system. The back end sets the status by what the call did:
/// a failed read gives a read status (100 for a disk read error), a failed write, flush or close
/// a write status (101 for a full disk, 160 for a device write fault), the others the plain
/// status of their failure.
struct Error {
    Failure failure = Failure::None;
    std::uint16_t status = status::kOk;
    int native = 0; ///< the system's own code (errno; Win32 GetLastError)

    [[nodiscard]] bool Failed() const { return failure != Failure::None; }
    /// Not there as given: a name worth looking up without regard to case.
    [[nodiscard]] bool Missing() const {
        return failure == Failure::NotFound || failure == Failure::NotADirectory;
    }
    static constexpr Error NotFound() { return {Failure::NotFound, status::kFileNotFound, 0}; }
};

/// The system's own words for a failure, for a log a person reads ("No such file or directory").
std::string Describe(const Error& error);

} // namespace qv97::platform::os
