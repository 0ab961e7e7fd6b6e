/** @file file_lock.h An advisory lock on a file, held by one program run at a time: the others
 * wait a short while for it and then give up. */
#pragma once

#include "platform/os/descriptor.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv97::platform {

/// An exclusive advisory lock (flock) on a lock file, held from Acquire until the object is
/// destroyed or the process ends, however it ends: the system releases it with the process. The
/// lock file is created when missing and never deleted, so that every run locks the same file.
class FileLock {
public:
    enum class Outcome : std::uint8_t {
        Held,   ///< the lock is ours
        Busy,   ///< another process held it for the whole wait
        Failed, ///< the lock file cannot be opened or locked (status)
    };

    FileLock() = default;

    /// Takes the lock on `path`, trying again every few milliseconds for up to `wait`. `status`
    /// receives the I/O status of a failure (0 otherwise).
    Outcome Acquire(std::string_view path, std::chrono::milliseconds wait, std::uint16_t& status);
    [[nodiscard]] bool Held() const { return file_.IsOpen(); }
    /// The lock file as found on disk.
    [[nodiscard]] const std::string& Path() const { return path_; }
    /// Gives the lock back.
    void Release();

private:
    os::Descriptor file_; ///< closing the last descriptor of the file gives the lock back
    std::string path_;
};

} // namespace qv97::platform
