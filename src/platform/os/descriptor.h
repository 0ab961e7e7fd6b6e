/** @file descriptor.h An open file or directory of the operating system, closed when it goes out
 * of scope: the one owner of every descriptor (POSIX) or handle (Win32) the file layer opens. */
#pragma once

#include "platform/os/error.h"

#include <cstdint>
#include <utility>

namespace qv97::platform::os {

class Descriptor {
public:
    /// The system's own value: a file descriptor, or a HANDLE.
    using Native = std::intptr_t;
    static constexpr Native kClosed = -1;

    Descriptor() = default;
    explicit Descriptor(Native native) : native_(native) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept : native_(std::exchange(other.native_, kClosed)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Reset();
            native_ = std::exchange(other.native_, kClosed);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    [[nodiscard]] bool IsOpen() const { return native_ != kClosed; }
    [[nodiscard]] Native Get() const { return native_; }
    /// Closes it, if open, without a word: for a file whose failure is already reported, or
    /// that was only read.
    void Reset() noexcept;
    /// Closes it and tells whether the system kept what was written (a write status); closed
    /// afterwards whatever the outcome.
    Error Close();

private:
    Native native_ = kClosed;
};

} // namespace qv97::platform::os
