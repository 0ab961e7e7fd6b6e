/** @file ui.cpp Button rules of the message box styles and the choice of the user-interface back
 * end for a run (console, or the Qt module loaded on demand). */
#include "platform/ui.h"

#include "platform/codepage.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/ui_backend.h"

#include <array>
#include <cstdio>
#include <string>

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

std::unique_ptr<UserInterface> MakeUserInterface() {
    return MakeUserInterface(Settings::FromEnvironment());
}

std::unique_ptr<UserInterface> MakeUserInterface(const Settings& settings) {
    using Choice = Settings::UiChoice;
    // A program that reads QV97_UI refuses to start with a value it cannot take; any other
    // that shows a box says that it goes by the default.
    constexpr std::array kUi = {Setting::Ui};
    if (const std::string problem = settings.Problem(kUi); !problem.empty()) {
        std::fprintf(stderr, "%s: %s; ignored\n", std::string(ProgramName()).c_str(),
                     problem.c_str());
    }
    Choice choice = settings.ui;
    if (choice == Choice::Auto) {
        choice = settings.displayPresent ? Choice::Gui : Choice::Console;
    }
    if (choice == Choice::Gui) {
        std::string why;
        if (std::unique_ptr<UserInterface> ui = LoadWindowUserInterface(settings, why)) {
            return ui;
        }
        std::fprintf(stderr, "%s: no graphical interface (%s); messages go to the console\n",
                     std::string(ProgramName()).c_str(), why.c_str());
    }
    return std::make_unique<ConsoleUserInterface>();
}

} // namespace qv97::platform
