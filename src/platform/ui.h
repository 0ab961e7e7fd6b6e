/** @file ui.h Message boxes, beeps and the program's main window, behind one interface with a
 * console, a scripted (tests) and a Qt back end. Texts cross this interface in the Windows (ANSI)
 * code page; each back end converts them to UTF-8 for the person in front of it. */
#pragma once

#include "platform/settings.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv97::platform {

/// A 16-bit window handle as the old platform hands them out; 0 is no window.
using WindowHandle = std::uint16_t;

/// Message box styles and answers, with the old platform's numbers (a style is buttons | icon |
/// modality, as the suite writes it, e.g. 0x2024 for a task-modal Yes/No question).
namespace mb {
inline constexpr unsigned kOk = 0x0000;
inline constexpr unsigned kOkCancel = 0x0001;
inline constexpr unsigned kAbortRetryIgnore = 0x0002;
inline constexpr unsigned kYesNoCancel = 0x0003;
inline constexpr unsigned kYesNo = 0x0004;
inline constexpr unsigned kRetryCancel = 0x0005;
inline constexpr unsigned kButtonMask = 0x000F;
inline constexpr unsigned kIconStop = 0x0010;
inline constexpr unsigned kIconQuestion = 0x0020;
inline constexpr unsigned kIconExclamation = 0x0030;
inline constexpr unsigned kIconInformation = 0x0040;
inline constexpr unsigned kIconMask = 0x00F0;
inline constexpr unsigned kDefButton2 = 0x0100;
inline constexpr unsigned kDefButton3 = 0x0200;
inline constexpr unsigned kDefButtonMask = 0x0F00;
inline constexpr unsigned kTaskModal = 0x2000;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

/// The answer a box gives when the person just confirms it (its default button).
int DefaultButton(unsigned style);
/// The answer of the Escape key: Cancel where the box has one, OK for an OK-only box, else
/// nothing (0: the key does not close the box).
int EscapeButton(unsigned style);
/// The buttons of a style, left to right (1 to 3 mb::kId values).
std::vector<int> Buttons(unsigned style);
/// The English label of a button ("OK", "Cancel", "Yes", ...).
std::string_view ButtonLabel(int id);
} // namespace mb

/// Beep kinds for MessageBeep.
namespace beep {
inline constexpr unsigned kDefault = 0x0000;
inline constexpr unsigned kStop = 0x0010;
inline constexpr unsigned kQuestion = 0x0020;
inline constexpr unsigned kExclamation = 0x0030;
} // namespace beep

/// A box or window text as a person reads it: UTF-8 with plain line feeds for the CR LF breaks.
std::string DisplayText(std::string_view ansi);

/// The next handle of a 16-bit counter: 1, 2, ... and 1 again after 0xFFFF (0 is never a window).
inline WindowHandle NextWindowHandle(WindowHandle& last) {
    last = static_cast<WindowHandle>(last == 0xFFFF ? 1 : last + 1);
    return last;
}

class UserInterface {
public:
    virtual ~UserInterface() = default;
    /// Shows a modal box and returns the button pressed (an mb::kId value).
    virtual int MessageBox(WindowHandle owner, std::string_view text, std::string_view caption,
                           unsigned style) = 0;
    virtual void MessageBeep(unsigned kind) = 0;
    /// Sets the text (caption) of the main window; without a main window nothing shows.
    virtual void SetMainWindowText(WindowHandle window, std::string_view text) = 0;
    /// Creates the program's plain main window with this caption and returns its handle.
    virtual WindowHandle CreateMainWindow(std::string_view caption) = 0;
    /// Shows the main window and runs the event loop until it is closed.
    virtual void RunMainWindow(WindowHandle window) = 0;
};

/// Writes each box to standard error in UTF-8; asks for the button when standard input is a
/// terminal and takes the default button otherwise. The main window counts as closed at once.
class ConsoleUserInterface : public UserInterface {
public:
    /// Reads answers from `inFd` and writes boxes to `errFd` (standard input and error by default).
    explicit ConsoleUserInterface(int inFd = 0, int errFd = 2) : in_(inFd), err_(errFd) {}

    int MessageBox(WindowHandle owner, std::string_view text, std::string_view caption,
                   unsigned style) override;
    void MessageBeep(unsigned kind) override;
    void SetMainWindowText(WindowHandle window, std::string_view text) override;
    WindowHandle CreateMainWindow(std::string_view caption) override;
    void RunMainWindow(WindowHandle window) override;

private:
    void Write(std::string_view utf8) const;
    int in_;
    int err_;
    WindowHandle lastHandle_ = 0;
};

/// For tests: records everything and answers boxes from a list (the default button once the list
/// is used up).
class ScriptedUserInterface : public UserInterface {
public:
    struct Box {
        WindowHandle owner = 0;
        std::string text;    ///< ANSI
        std::string caption; ///< ANSI
        unsigned style = 0;
        int answer = 0;
    };
    std::vector<Box> boxes;
    std::vector<unsigned> beeps;
    std::vector<std::string> windowTexts;
    std::deque<int> answers;
    std::vector<std::string> mainWindows; ///< captions of the main windows created
    int runs = 0;
    WindowHandle lastHandle = 0; ///< handle of the last main window created (1, 2, ...)

    int MessageBox(WindowHandle owner, std::string_view text, std::string_view caption,
                   unsigned style) override;
    void MessageBeep(unsigned kind) override;
    void SetMainWindowText(WindowHandle window, std::string_view text) override;
    WindowHandle CreateMainWindow(std::string_view caption) override;
    void RunMainWindow(WindowHandle window) override;
};

/// The back end for this run: QV97_UI=console or gui forces one; otherwise the Qt back end when a
/// display is present (DISPLAY or WAYLAND_DISPLAY) and its module loads, else the console. The
/// Qt module (libqv97_qtui.so) is loaded only here, so a console run never loads Qt.
std::unique_ptr<UserInterface> MakeUserInterface();
/// The same with the settings the program read at its start.
std::unique_ptr<UserInterface> MakeUserInterface(const Settings& settings);

/// The file name of the Qt module and the C function it exports: it returns a new back end owned by
/// the caller, or null when no display can be used. The module stays loaded until the process ends.
inline constexpr const char* kQtModuleFile = "libqv97_qtui.so";
inline constexpr const char* kQtModuleFactory = "qv97_qtui_create_v1";
using QtModuleFactory = UserInterface* (*)();

} // namespace qv97::platform
