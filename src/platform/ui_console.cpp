/** @file ui_console.cpp The console back end: boxes written to standard error in UTF-8, answered at
 * the terminal or by their default button in a batch run. */
#include "platform/system.h"
#include "platform/ui.h"

#include <cctype>
#include <cerrno>
#include <string>
#include <unistd.h>

namespace qv97::platform {

namespace {

/// One line from the terminal without its line end; nothing at end of input.
bool ReadLine(int fd, std::string& line) {
    line.clear();
    for (;;) {
        char c = 0;
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return !line.empty();
        }
        if (c == '\n') {
            return true;
        }
        if (c != '\r') {
            line += c;
        }
    }
}

/// The button that a typed answer names: its first letter, without regard to case.
int ButtonForAnswer(const std::vector<int>& buttons, const std::string& answer) {
    for (char c : answer) {
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            continue;
        }
        const int typed = std::toupper(static_cast<unsigned char>(c));
        for (int id : buttons) {
            if (std::toupper(static_cast<unsigned char>(mb::ButtonLabel(id).front())) == typed) {
                return id;
            }
        }
        return 0;
    }
    return 0;
}

} // namespace

void ConsoleUserInterface::Write(std::string_view utf8) const {
    while (!utf8.empty()) {
        const ssize_t n = write(err_, utf8.data(), utf8.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return; // standard error is gone: nothing more can be shown
        }
        utf8.remove_prefix(static_cast<std::size_t>(n));
    }
}

int ConsoleUserInterface::MessageBox(WindowHandle /*owner*/, std::string_view text,
                                     std::string_view caption, unsigned style) {
    Write("== " + DisplayText(caption) + " ==\n" + DisplayText(text) + "\n");
    const int defaultId = mb::DefaultButton(style);
    const int escapeId = mb::EscapeButton(style);
    if (!IsTerminal(in_)) {
        Write("-> " + std::string(mb::ButtonLabel(defaultId)) + "\n");
        return defaultId;
    }

    const std::vector<int> buttons = mb::Buttons(style);
    std::string prompt;
    for (int id : buttons) {
        const std::string_view label = mb::ButtonLabel(id);
        prompt += "[" + std::string(1, label.front()) + "]" + std::string(label.substr(1)) + " ";
    }
    prompt += "(Enter: " + std::string(mb::ButtonLabel(defaultId)) + ")? ";
    for (;;) {
        Write(prompt);
        std::string answer;
        if (!ReadLine(in_, answer)) {
            Write("\n");
            return escapeId != 0 ? escapeId : defaultId; // end of input closes the box
        }
        if (answer.find('\x1b') != std::string::npos) {
            if (escapeId != 0) {
                return escapeId;
            }
            continue; // Escape does not close a box without Cancel
        }
        if (answer.find_first_not_of(" \t") == std::string::npos) {
            return defaultId;
        }
        if (const int id = ButtonForAnswer(buttons, answer); id != 0) {
            return id;
        }
    }
}

void ConsoleUserInterface::MessageBeep(unsigned /*kind*/) {
    if (IsTerminal(err_)) {
        Write("\a");
    }
}

void ConsoleUserInterface::SetMainWindowText(WindowHandle /*window*/, std::string_view /*text*/) {
    // A console run has no visible main window, so its caption shows nowhere.
}

WindowHandle ConsoleUserInterface::CreateMainWindow(std::string_view /*caption*/) {
    return NextWindowHandle(lastHandle_);
}

void ConsoleUserInterface::RunMainWindow(WindowHandle /*window*/) {
    // The window counts as closed at once, so a batch run ends by itself.
}

} // namespace qv97::platform
