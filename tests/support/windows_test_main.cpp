/** @file windows_test_main.cpp The main of every test program on Windows: GoogleTest's own, with
 * its watcher thread started and running before the first test.
 *
 * On Windows GoogleTest keeps its per-thread values (the SCOPED_TRACE stack, the result reporter)
 * in a registry that, the first time the main thread uses one, starts a thread to wait for the
 * main thread's end. When a test's first SCOPED_TRACE starts that thread and the test ends at
 * once, a loaded machine can leave it still being started when the program ends, and 32-bit Wine
 * then kills the program with SIGSEGV (exit status 139) after every test has passed. Started and
 * waited for here, the thread is blocked in its wait long before the end, which Wine handles. */
#include <cstdio>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

/// Set once a thread other than the main one has started running the program's code.
HANDLE ThreadStarted() {
    static const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

/// Called by the loader in each new thread, once the thread is set up, before its own function.
void NTAPI OnThreadEvent(PVOID /*module*/, DWORD reason, PVOID /*reserved*/) {
    if (reason == DLL_THREAD_ATTACH) {
        ::SetEvent(ThreadStarted());
    }
}

/// Starts GoogleTest's watcher of the main thread and waits until it runs. The wait is bounded:
/// should the thread not be seen starting, the tests run as GoogleTest's own main would run
/// them, after a note that tells why this program took the longest wait.
void StartWatcherOfMainThread() {
    const HANDLE started = ThreadStarted();
    { const testing::ScopedTrace firstUse(__FILE__, __LINE__, "starts the watcher"); }
    constexpr DWORD kLongest = 10'000; // milliseconds
    if (started == nullptr || ::WaitForSingleObject(started, kLongest) != WAIT_OBJECT_0) {
        std::fputs("windows_test_main: GoogleTest's watcher thread was not seen starting\n",
                   stderr);
    }
}

} // namespace

// The loader calls the callbacks of the program's TLS directory for every thread it starts.
extern "C" __attribute__((section(".CRT$XLQ"), used))
const PIMAGE_TLS_CALLBACK qv97TestThreadEvent = &OnThreadEvent;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    StartWatcherOfMainThread();
    return RUN_ALL_TESTS();
}
