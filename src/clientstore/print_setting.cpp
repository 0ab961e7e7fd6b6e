/** @file print_setting.cpp Reading "T1FromTP1" of the suite's initialisation file. */
#include "clientstore/print_setting.h"

#include "platform/files.h"
#include "platform/profile.h"
#include "platform/settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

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

PrintCmdSetting ReadPrintCmdT1FromTP1(platform::FileServices& files,
                                      std::string_view windowsDirectory) {
    PrintCmdSetting setting;
    setting.path = std::string(windowsDirectory) + "\\tavrel7.ini";
    const std::uint16_t callerStatus = files.IoResult();
    std::vector<std::uint8_t> bytes;
    const platform::PlainFileRead read = files.ReadSmallFile(setting.path, kMaxIniBytes, bytes);
    const std::uint16_t status = files.IoResult();
    files.SetPending(callerStatus);
    if (read == platform::PlainFileRead::TooLarge) {
        setting.status = platform::status::kDiskRead;
        setting.tooLarge = true;
        return setting;
    }
    if (read != platform::PlainFileRead::Read) {
        // No initialisation file (or no directory for it): the setting is off.
        if (status != platform::status::kFileNotFound &&
            status != platform::status::kPathNotFound) {
            setting.status = status;
        }
        return setting;
    }
    // The system's reader of initialisation files, on the file just found to be one; it reads
    // the value into the suite's buffer of 4 bytes: 3 characters and the terminator.
    constexpr std::size_t kValueCharacters = 3;
    const std::optional<std::string> value = platform::ReadProfileString(
        setting.path, bytes, "PRINT_TP1", "T1FromTP1", kValueCharacters);
    setting.on = value && ProfileInteger(*value) == 1;
    return setting;
}

void RightTrim(std::string& champs) {
    const auto last = champs.find_last_not_of(' ');
    champs.erase(last == std::string::npos ? 0 : last + 1);
}

} // namespace qv97::store
