/** @file recording_ui.h The user interface of a batch worker: every box, beep and window text
 * of a conversion kept as a line for the log, every box answered at once with its default
 * button, so that nothing ever waits for a person. */
#pragma once

#include "batch/vocabulary.h"
#include "platform/ui.h"

#include <string>
#include <string_view>
#include <vector>

namespace qv97::batch {

class RecordingUserInterface final : public platform::UserInterface {
public:
    /// The boxes shown since the last Take, one line of UTF-8 each ("Caption: text"); progress
    /// texts of the main window are left out.
    std::vector<std::string> Take();

    int MessageBox(platform::WindowHandle owner, std::string_view text, std::string_view caption,
                   unsigned style) override;
    void MessageBeep(unsigned kind) override;
    void SetMainWindowText(platform::WindowHandle window, std::string_view text) override;
    platform::WindowHandle CreateMainWindow(std::string_view caption) override;
    void RunMainWindow(platform::WindowHandle window) override;

private:
    std::vector<std::string> lines_;
    platform::WindowHandle lastHandle_ = 0;
};

} // namespace qv97::batch
