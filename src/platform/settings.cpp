/** @file settings.cpp Reading the settings of a run from the environment. */
#include "platform/settings.h"

#include "platform/system.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace qv97::platform {

namespace {

/// The value of a variable, empty when it is not set.
std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

/// A whole number of zero or more written in decimal digits alone; nothing otherwise.
std::optional<int> Number(std::string_view text) {
    int parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || parsed < 0) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace

Settings Settings::FromEnvironment() {
    Settings s;
    const std::string_view ui = Variable("QV97_UI");
    if (ui == "console") {
        s.ui = UiChoice::Console;
    } else if (ui == "gui") {
        s.ui = UiChoice::Gui;
    } else if (!ui.empty()) {
        s.ignoredUi = std::string(ui);
    }
#ifdef _WIN32
    s.displayPresent = true; // the system's own windows
#else
    s.displayPresent = !Variable("DISPLAY").empty() || !Variable("WAYLAND_DISPLAY").empty();
#endif
    if (const std::string_view dir = Variable("QV97_MODULE_DIR"); dir.starts_with('/')) {
        s.moduleDir = std::string(dir);
    }
    if (const std::string_view codePageText = Variable("QV97_OEM_CODEPAGE");
        !codePageText.empty()) {
        const std::optional<int> codePage = Number(codePageText);
        if (codePage && *codePage > 0 && *codePage <= 65535) {
            s.oemCodePage = *codePage;
        } else {
            s.invalidOemCodePage = std::string(codePageText);
        }
    }
    if (const std::optional<int> seconds = Number(Variable("QV97_LOCK_WAIT")); seconds) {
        s.lockWait = std::chrono::seconds(*seconds);
    }
    if (const std::string_view code = Variable("QV97_PRODUCT_CODE"); !code.empty()) {
        s.productCode = code.front();
    }
    if (const std::string_view dir = Variable("QV97_WINDIR"); !dir.empty()) {
        s.windowsDir = std::string(dir);
    } else if (const std::string system = SystemWindowsDirectory(); !system.empty()) {
        s.windowsDir = system;
    } else if (const std::string_view xdg = Variable("XDG_CONFIG_HOME"); !xdg.empty()) {
        s.windowsDir = std::string(xdg) + "/qv97";
    } else {
        const std::string_view home = Variable("HOME");
        s.windowsDir = std::string(home.empty() ? "." : home) + "/.config/qv97";
    }
    return s;
}

} // namespace qv97::platform
