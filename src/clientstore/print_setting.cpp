/** @file print_setting.cpp Reading "T1FromTP1" of the suite's initialisation file. */
#include "clientstore/print_setting.h"

#include "platform/profile.h"
#include "platform/settings.h"

#include <cstdlib>

namespace qv97::store {

std::string WindowsDirectory() {
    return platform::Settings::FromEnvironment().windowsDir;
}

namespace {
/// The profile value as an integer the way the suite converts it: the text (at most three
/// characters, as its 4-byte buffer holds) must be a whole decimal number, else it counts as 0.
int ProfileInteger(std::string text) {
    text = text.substr(0, 3);
    if (text.empty()) {
        return 0;
    }
    std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) {
        return 0;
    }
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') {
            return 0;
        }
    }
    return std::atoi(text.c_str());
}
} // namespace

bool LoadPrintCmdT1FromTP1(std::string_view windowsDirectory) {
    const std::string name = std::string(windowsDirectory) + "\\tavrel7.ini";
    // The suite reads the value into a buffer of 4 bytes: 3 characters and the terminator.
    constexpr std::size_t kValueCharacters = 3;
    const std::optional<std::string> value =
        platform::ReadProfileString(name, "PRINT_TP1", "T1FromTP1", kValueCharacters);
    return value && ProfileInteger(*value) == 1; // no file, section or key: the setting is off
}

void RightTrim(std::string& champs) {
    const auto last = champs.find_last_not_of(' ');
    champs.erase(last == std::string::npos ? 0 : last + 1);
}

} // namespace qv97::store
