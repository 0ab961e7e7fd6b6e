/** @file reporting.h The program-wide state that error and message reporting reads: the run's
 * platform, the user's language, the program's directory, the file of the current operation and
 * the main window. */
#pragma once

#include "messages/texts.h"
#include "messages/vocabulary.h"
#include "platform/services.h"
#include "platform/ui.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv97::messages {

/// A file operation that failed, as it was reported.
struct FileFailure {
    std::string file;            ///< the file as the operation named it
    std::uint16_t status = 0;    ///< its I/O status
    std::optional<TextId> cause; ///< what went wrong, when the status alone does not say it
};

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
    /// The first file operation that failed since `failure` was last cleared.
    std::optional<FileFailure> failure{};
    /// While set, a failed file operation shows no box of its own: the operation that ends on it
    /// reports it once, with what it means for the client.
    bool holdFileErrors = false;
    /// The message file, kept open from one message to the next (its messages are read one
    /// record at a time, several a run); after a wait for the person, only while its name names
    /// it unchanged; let go after a failed read.
    std::unique_ptr<platform::BinaryFile> messageFile{};
    /// Set by a wait for the person, during which other programs may change the disk: the
    /// message file kept open is looked at again before its next message is read from it. No
    /// other program changes it while a run goes on unattended.
    bool messageFileToCheck = false;
};

/// The run's user interface; a run that has none yet gets the one its environment chooses.
inline platform::UserInterface& Ui(Reporting& r) {
    if (!r.sys.ui) {
        r.sys.ui = platform::MakeUserInterface();
    }
    return *r.sys.ui;
}

/// The run's user interface for a box that waits for the person. Other programs may change the
/// disk while it waits: what the current file operation checked of the directories, and the
/// message file, are checked again afterwards.
inline platform::UserInterface& WaitingUi(Reporting& r) {
    r.sys.files.Interrupt();
    r.messageFileToCheck = true;
    return Ui(r);
}

} // namespace qv97::messages
