/** @file print_setting.cpp Reading "T1FromTP1" of the suite's initialisation file. */
#include "clientstore/print_setting.h"

#include "platform/files.h"
#include "platform/settings.h"

#include <cstdlib>
#include <ini.h>
#include <strings.h>

namespace qv97::store {

std::string WindowsDirectory() {
    return platform::Settings::FromEnvironment().windowsDir;
}

namespace {
struct Lookup {
    std::string value;
    bool found = false;
};

int OnEntry(void* user, const char* section, const char* name, const char* value) {
    auto* lookup = static_cast<Lookup*>(user);
    // Profile sections and keys are found whatever the case of their letters; the first
    // occurrence of the key wins.
    if (!lookup->found && strcasecmp(section, "PRINT_TP1") == 0 &&
        strcasecmp(name, "T1FromTP1") == 0) {
        lookup->value = value;
        lookup->found = true;
    }
    return 1;
}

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
    // The file under its name as given first, looked up without regard to case only when it
    // cannot be opened so.
    const std::string given = platform::NormalizePath(name);
    Lookup lookup;
    int parsed = ini_parse(given.c_str(), OnEntry, &lookup);
    if (parsed == -1) {
        const std::string path = platform::ResolvePath(name);
        if (path != given) {
            parsed = ini_parse(path.c_str(), OnEntry, &lookup);
        }
    }
    if (parsed < 0) {
        return false; // no initialisation file: the setting is off
    }
    return lookup.found && ProfileInteger(lookup.value) == 1;
}

void RightTrim(std::string& champs) {
    const auto last = champs.find_last_not_of(' ');
    champs.erase(last == std::string::npos ? 0 : last + 1);
}

} // namespace qv97::store
