/** @file settings.cpp Reading the settings of a run from the environment: each variable set is
 * taken through one parser, which keeps the value or says why it cannot be taken. */
#include "platform/settings.h"

#include "platform/system.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace qv97::platform {

namespace {

/// The value of a variable; nothing when it is not set (an empty value is set).
std::optional<std::string_view> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
}

/// A whole number from `low` to `high` written in decimal digits alone; nothing otherwise.
std::optional<int> Number(std::string_view text, int low, int high) {
    int parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || text.front() == '-' || ec != std::errc() ||
        end != text.data() + text.size() || parsed < low || parsed > high) {
        return std::nullopt;
    }
    return parsed;
}

// Each parser takes the text of its variable into the settings, or says why it cannot (the end
// of a sentence that begins with the variable and its value).
using Parser = std::string (*)(std::string_view text, Settings& s);

std::string ParseUi(std::string_view text, Settings& s) {
    if (text == "console") {
        s.ui = Settings::UiChoice::Console;
    } else if (text == "gui") {
        s.ui = Settings::UiChoice::Gui;
    } else {
        return "is neither console nor gui";
    }
    return {};
}

std::string ParseModuleDir(std::string_view text, Settings& s) {
    if (!text.starts_with('/')) {
        return "is not an absolute directory";
    }
    s.moduleDir = std::string(text);
    return {};
}

std::string ParseOemCodePage(std::string_view text, Settings& s) {
    const std::optional<int> codePage = Number(text, 1, 65535);
    if (!codePage) {
        return "is not a code page number (1 to 65535)";
    }
    s.oemCodePage = *codePage;
    return {};
}

std::string ParseProductCode(std::string_view text, Settings& s) {
    // The code is one byte of a client file's first record and of the host's parameters.
    if (text.size() != 1 || text.front() <= ' ' || text.front() > '~') {
        return "is not a product code of one character (a letter, a digit or a sign)";
    }
    s.productCode = text.front();
    return {};
}

std::string ParseWindowsDir(std::string_view text, Settings& s) {
    if (text.empty()) {
        return "is not a directory";
    }
    s.windowsDir = std::string(text);
    return {};
}

std::string ParseLockWait(std::string_view text, Settings& s) {
    const std::optional<int> seconds = Number(text, 0, kMaxLockWaitSeconds);
    if (!seconds) {
        return "is not a whole number of seconds from 0 to " + std::to_string(kMaxLockWaitSeconds);
    }
    s.lockWait = std::chrono::seconds(*seconds);
    return {};
}

struct SettingRow {
    Setting setting;
    const char* variable;
    Parser parse;
};

// Columns: the setting, its variable, its parser; in the order of Setting.
constexpr std::array kSettingRows = {
    SettingRow{Setting::Ui, "QV97_UI", ParseUi},
    SettingRow{Setting::ModuleDir, "QV97_MODULE_DIR", ParseModuleDir},
    SettingRow{Setting::OemCodePage, "QV97_OEM_CODEPAGE", ParseOemCodePage},
    SettingRow{Setting::ProductCode, "QV97_PRODUCT_CODE", ParseProductCode},
    SettingRow{Setting::WindowsDir, "QV97_WINDIR", ParseWindowsDir},
    SettingRow{Setting::LockWait, "QV97_LOCK_WAIT", ParseLockWait},
};

/// The settings a system reads: the Qt module is looked for on POSIX systems only.
bool ReadHere(Setting setting) {
#ifdef _WIN32
    return setting != Setting::ModuleDir;
#else
    (void)setting;
    return true;
#endif
}

} // namespace

Settings Settings::FromEnvironment() {
    Settings s;
    for (const SettingRow& row : kSettingRows) {
        const std::optional<std::string_view> text = Variable(row.variable);
        if (!text || !ReadHere(row.setting)) {
            continue;
        }
        if (const std::string why = row.parse(*text, s); !why.empty()) {
            const std::string shown = text->empty() ? "\"\"" : std::string(*text);
            s.refused.push_back({row.setting, std::string(row.variable) + "=" + shown + " " + why});
        }
    }
#ifdef _WIN32
    s.displayPresent = true; // the system's own windows
#else
    s.displayPresent =
        Variable("DISPLAY").value_or("") != "" || Variable("WAYLAND_DISPLAY").value_or("") != "";
#endif
    if (!s.windowsDir.empty()) {
        return s;
    }
    if (const std::string system = SystemWindowsDirectory(); !system.empty()) {
        s.windowsDir = system;
    } else if (const std::string_view xdg = Variable("XDG_CONFIG_HOME").value_or("");
               !xdg.empty()) {
        s.windowsDir = std::string(xdg) + "/qv97";
    } else {
        const std::string_view home = Variable("HOME").value_or("");
        s.windowsDir = std::string(home.empty() ? "." : home) + "/.config/qv97";
    }
    return s;
}

std::string Settings::Problem(std::span<const Setting> used) const {
    for (const RefusedSetting& r : refused) {
        if (std::find(used.begin(), used.end(), r.setting) != used.end()) {
            return r.problem;
        }
    }
    return {};
}

} // namespace qv97::platform
