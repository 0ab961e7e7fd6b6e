/** @file reporting.h The program-wide state that error and message reporting reads: the run's
 * platform, the user's language, the program's directory, the file of the current operation and
 * the main window. */
#pragma once

#include "platform/services.h"
#include "platform/ui.h"

#include <string>

namespace qv97::messages {

struct Reporting {
    platform::Services& sys;
    /// "F" selects the French texts, any other letter the English ones.
    char Language = 'A';
    /// The directory that was current when the program started, with a trailing separator; the
    /// message file is looked for there.
    std::string ProgPath{};
    /// The name of the file of the current operation (at most 255 characters).
    std::string CurrentFile{};
    /// The program's main window, 0 while it is not created (the boxes then have no owner).
    platform::WindowHandle MainWindow = 0;
};

/// The run's user interface; a run that has none yet gets the one its environment chooses.
inline platform::UserInterface& Ui(Reporting& r) {
    if (!r.sys.ui) {
        r.sys.ui = platform::MakeUserInterface();
    }
    return *r.sys.ui;
}

} // namespace qv97::messages
