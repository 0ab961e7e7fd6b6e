/** @file process.cpp The running process on Windows. */
#include "platform/os/process.h"

#include <windows.h>

namespace qv97::platform::os {

void KillThisProcess() {
    ::TerminateProcess(::GetCurrentProcess(), 9);
    for (;;) {
        ::Sleep(INFINITE); // the process ends before this returns
    }
}

} // namespace qv97::platform::os
