/** @file main.cpp qv97conv: converts one client from last year's client file to this year's.
 * Usage: qv97conv HOSTDIR LASTYEARDIR THISYEARDIR CLIENTNUMBER (qv97conv --help: the exit
 * statuses). */
#include "conversion/driver/convert_client.h"
#include "conversion/driver/exit_status.h"
#include "platform/settings.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // A run lives a few milliseconds and holds about a megabyte of client tables: the heap grows
    // in steps of a megabyte and is never given back before the end, so the kernel is asked for
    // the run's memory once or twice instead of at every table allocated and freed.
    mallopt(M_TOP_PAD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
#endif
    // No exception leaves the run (RunConversionProgram): the last one here, of the settings'
    // reading, ends the program with a line that says it.
    try {
        std::vector<std::string> arguments(argv + 1, argv + argc);
        return qv97::conversion::RunConversionProgram(arguments,
                                                      qv97::platform::Settings::FromEnvironment());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qv97conv: unexpected failure: %s; nothing was read or saved\n",
                     error.what());
    } catch (...) {
        std::fprintf(stderr, "qv97conv: unexpected failure; nothing was read or saved\n");
    }
    return qv97::conversion::ExitCode(qv97::conversion::ExitStatus::UnexpectedFailure);
}
