/** @file main.cpp qv97conv: converts one client from last year's client file to this year's.
 * Usage: qv97conv HOSTDIR LASTYEARDIR THISYEARDIR CLIENTNUMBER */
#include "conversion/driver.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return qv97::RunConversionProgram(arguments);
}
