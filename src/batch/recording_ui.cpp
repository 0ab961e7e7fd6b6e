/** @file recording_ui.cpp Boxes kept as lines and answered with their default button. */
#include "batch/recording_ui.h"

#include "platform/codepage.h"

namespace qv97::batch {

std::vector<std::string> RecordingUserInterface::Take() {
    std::vector<std::string> taken;
    taken.swap(lines_);
    return taken;
}

int RecordingUserInterface::MessageBox(platform::WindowHandle /*owner*/, std::string_view text,
                                       std::string_view caption, unsigned style) {
    std::string line = platform::DisplayText(caption) + ": " + platform::DisplayText(text);
    // One line per box: its line breaks become " / ".
    std::string flat;
    for (const char c : line) {
        if (c == '\n') {
            flat += " / ";
        } else if (c != '\r') {
            flat += c;
        }
    }
    lines_.push_back(std::move(flat));
    return platform::mb::DefaultButton(style);
}

void RecordingUserInterface::MessageBeep(unsigned /*kind*/) {}

void RecordingUserInterface::SetMainWindowText(platform::WindowHandle /*window*/,
                                               std::string_view /*text*/) {}

platform::WindowHandle RecordingUserInterface::CreateMainWindow(std::string_view /*caption*/) {
    return platform::NextWindowHandle(lastHandle_);
}

void RecordingUserInterface::RunMainWindow(platform::WindowHandle /*window*/) {}

} // namespace qv97::batch
