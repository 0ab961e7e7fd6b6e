/** @file process.cpp The running process on a POSIX system. */
#include "platform/os/process.h"

#include <csignal>
#include <unistd.h>

namespace qv97::platform::os {

void KillThisProcess() {
    ::kill(::getpid(), SIGKILL);
    for (;;) {
        ::pause(); // SIGKILL cannot be caught: the process ends before this returns
    }
}

} // namespace qv97::platform::os
