/** @file ui.cpp Button rules of the message box styles and the choice of the user-interface back
 * end for a run (console, or the Qt module loaded on demand). */
#include "platform/ui.h"

#include "platform/codepage.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <errno.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace qv97::platform {

std::string DisplayText(std::string_view ansi) {
    const std::string text = CodePage::AnsiToUtf8(ansi);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out += text[i];
    }
    return out;
}

namespace mb {

std::vector<int> Buttons(unsigned style) {
    switch (style & kButtonMask) {
    case kOkCancel:
        return {kIdOk, kIdCancel};
    case kAbortRetryIgnore:
        return {kIdAbort, kIdRetry, kIdIgnore};
    case kYesNoCancel:
        return {kIdYes, kIdNo, kIdCancel};
    case kYesNo:
        return {kIdYes, kIdNo};
    case kRetryCancel:
        return {kIdRetry, kIdCancel};
    default: // kOk and the values the old platform did not define show an OK button
        return {kIdOk};
    }
}

int DefaultButton(unsigned style) {
    const std::vector<int> buttons = Buttons(style);
    std::size_t index = 0;
    if ((style & kDefButtonMask) == kDefButton2) {
        index = 1;
    } else if ((style & kDefButtonMask) == kDefButton3) {
        index = 2;
    }
    // A default button past the last one falls back to the first, as on the old platform.
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int EscapeButton(unsigned style) {
    const std::vector<int> buttons = Buttons(style);
    for (int id : buttons) {
        if (id == kIdCancel) {
            return kIdCancel;
        }
    }
    if (buttons.size() == 1) {
        return buttons.front();
    }
    return 0;
}

std::string_view ButtonLabel(int id) {
    switch (id) {
    case kIdOk:
        return "OK";
    case kIdCancel:
        return "Cancel";
    case kIdAbort:
        return "Abort";
    case kIdRetry:
        return "Retry";
    case kIdIgnore:
        return "Ignore";
    case kIdYes:
        return "Yes";
    case kIdNo:
        return "No";
    default:
        return "?";
    }
}

} // namespace mb

namespace {

/// Where the Qt module may lie: beside the program's own lib/ folder, then QV97_MODULE_DIR (only
/// an absolute folder, so the current directory never decides which code is loaded).
std::vector<std::string> ModuleCandidates(const Settings& settings) {
    std::vector<std::string> paths;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        paths.push_back((exe.parent_path() / ".." / "lib" / kQtModuleFile).string());
    }
    if (!settings.moduleDir.empty()) {
        paths.push_back((std::filesystem::path(settings.moduleDir) / kQtModuleFile).string());
    }
    return paths;
}

/// Loads the Qt module and asks it for a back end; on failure `why` says what went wrong.
std::unique_ptr<UserInterface> LoadQtModule(const Settings& settings, std::string& why) {
    why = "module " + std::string(kQtModuleFile) + " not found";
    for (const std::string& path : ModuleCandidates(settings)) {
        if (access(path.c_str(), F_OK) != 0) {
            continue;
        }
        // The module is never closed: the back end's code must stay mapped while it lives, and
        // Qt does not support being unloaded.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* err = dlerror();
            why = err != nullptr ? err : ("cannot load " + path);
            continue;
        }
        auto* factory = reinterpret_cast<QtModuleFactory>(dlsym(module, kQtModuleFactory));
        if (factory == nullptr) {
            why = path + " has no " + kQtModuleFactory;
            continue;
        }
        std::unique_ptr<UserInterface> ui(factory());
        if (ui) {
            return ui;
        }
        why = "no display can be opened";
    }
    return nullptr;
}

} // namespace

std::unique_ptr<UserInterface> MakeUserInterface() {
    return MakeUserInterface(Settings::FromEnvironment());
}

std::unique_ptr<UserInterface> MakeUserInterface(const Settings& settings) {
    using Choice = Settings::UiChoice;
    if (!settings.ignoredUi.empty()) {
        std::fprintf(stderr, "%s: QV97_UI=%s is neither console nor gui; ignored\n",
                     program_invocation_short_name, settings.ignoredUi.c_str());
    }
    Choice choice = settings.ui;
    if (choice == Choice::Auto) {
        choice = settings.displayPresent ? Choice::Gui : Choice::Console;
    }
    if (choice == Choice::Gui) {
        std::string why;
        if (std::unique_ptr<UserInterface> ui = LoadQtModule(settings, why)) {
            return ui;
        }
        std::fprintf(stderr, "%s: no graphical interface (%s); messages go to the console\n",
                     program_invocation_short_name, why.c_str());
    }
    return std::make_unique<ConsoleUserInterface>();
}

} // namespace qv97::platform
