/** @file main.cpp qv97conv: converts one client from last year's client file to this year's.
 * Usage: qv97conv HOSTDIR LASTYEARDIR THISYEARDIR CLIENTNUMBER (qv97conv --help: the exit
 * statuses). */
#include "conversion/driver.h"
#include "platform/settings.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return qv97::conversion::RunConversionProgram(arguments,
                                                  qv97::platform::Settings::FromEnvironment());
}
