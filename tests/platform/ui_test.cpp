/** @file ui_test.cpp Tests of the message box rules and of the scripted, console and Qt back ends
 * of the user interface, and of the choice between them. */
#include "platform/ui.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <pty.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace qv97::platform {
namespace {

/// Sets or clears environment variables for one test and puts the old values back.
class EnvGuard {
public:
    // Saves the present value before changing it; a null value removes the variable. Returns the
    // guard itself so that calls can be chained.
    EnvGuard& Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The text is copied because a later setenv may invalidate the pointer from getenv. An
        // empty optional marks a variable that was not set, as opposed to one set to an empty
        // text.
        saved_.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
        return *this;
    }
    // Restores in reverse order, so that a name set twice ends with its oldest value: with A=1,
    // then Set to 2 and 3, the list holds 1 and 2, and 1 is put back last.
    ~EnvGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Looks for a Qt 6 library among the files mapped into this process, which also finds one loaded
// at run time.
bool QtLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream all;
    all << maps.rdbuf();
    return all.str().find("libQt6") != std::string::npos;
}

// Built from the place of the running program, not the current directory: /b/bin/t gives
// /b/bin/../lib/ plus the module's file name.
std::string QtModulePath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / "lib" /
            kQtModuleFile)
        .string();
}

/// A pipe whose write end stands for standard error; Drain reads what was written.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() {
        EXPECT_EQ(pipe(fds), 0);
        // The write end stays open, so a blocking read on an empty pipe would wait forever instead
        // of reporting the end.
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
    }
    ~Pipe() {
        close(fds[0]);
        close(fds[1]);
    }
    // Takes everything out of the pipe, so the next call returns only what was written since. The
    // loop ends when read returns -1 on the empty pipe.
    std::string Drain() const {
        std::string out;
        char buf[512];
        ssize_t n = 0;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) {
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }
};

/// A pseudo-terminal: the slave side is the terminal the console back end reads from.
struct Terminal {
    int master = -1;
    int slave = -1;
    Terminal() { EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
    ~Terminal() {
        close(master);
        close(slave);
    }
    // Bytes written to the master arrive as keyboard input at the slave, and the terminal holds
    // them until they are read.
    void Type(std::string_view keys) const {
        EXPECT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
};

TEST(MessageBoxRules, ButtonsDefaultAndEscapePerStyle) {
    struct Case {
        unsigned style;
        std::vector<int> buttons;
        int defaultId;
        // 0 where Escape has no answer to give, as with Yes/No, which has no Cancel button. A lone
        // OK is also the answer to Escape.
        int escapeId;
    };
    using namespace mb;
    // The rows with numeric styles carry further bits, which must not disturb the result: 0x2024
    // gives Yes and No with Yes as default, just like kYesNo.
    const Case cases[] = {
        {kOk, {kIdOk}, kIdOk, kIdOk},
        {kOkCancel, {kIdOk, kIdCancel}, kIdOk, kIdCancel},
        {kAbortRetryIgnore, {kIdAbort, kIdRetry, kIdIgnore}, kIdAbort, 0},
        {kYesNoCancel, {kIdYes, kIdNo, kIdCancel}, kIdYes, kIdCancel},
        {kYesNo, {kIdYes, kIdNo}, kIdYes, 0},
        {kRetryCancel, {kIdRetry, kIdCancel}, kIdRetry, kIdCancel},
        {kYesNo | kDefButton2, {kIdYes, kIdNo}, kIdNo, 0},
        {kYesNoCancel | kDefButton3, {kIdYes, kIdNo, kIdCancel}, kIdCancel, kIdCancel},
        {kOk | kDefButton2, {kIdOk}, kIdOk, kIdOk}, // no second button: the first one
        {0x2023, {kIdYes, kIdNo, kIdCancel}, kIdYes, kIdCancel},
        {0x2024, {kIdYes, kIdNo}, kIdYes, 0},
        {0x2031, {kIdOk, kIdCancel}, kIdOk, kIdCancel},
        {0x2030, {kIdOk}, kIdOk, kIdOk},
    };
    for (const Case& c : cases) {
        // Names the failing row, as the checks are the same for all of them.
        SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.style);
        EXPECT_EQ(Buttons(c.style), c.buttons);
        EXPECT_EQ(DefaultButton(c.style), c.defaultId);
        EXPECT_EQ(EscapeButton(c.style), c.escapeId);
    }
}

TEST(WindowHandles, CountFromOneAndSkipZeroOnWrap) {
    WindowHandle last = 0;
    EXPECT_EQ(NextWindowHandle(last), 1);
    EXPECT_EQ(NextWindowHandle(last), 2);
    // One more than 0xFFFF would be 0 in 16 bits, and 0 means no window, so counting resumes at 1.
    last = 0xFFFF;
    EXPECT_EQ(NextWindowHandle(last), 1);
}

TEST(ScriptedUserInterface, RecordsEverythingAndAnswersFromTheList) {
    ScriptedUserInterface ui;
    ui.answers = {mb::kIdNo};
    // The default button of 0x2024 is Yes, so No can only have come from the list.
    EXPECT_EQ(ui.MessageBox(7, "Continuer ?", "Vardonne", 0x2024), mb::kIdNo);
    // The list is used up: the default button answers.
    EXPECT_EQ(ui.MessageBox(0, "Fin", "Tavrel", mb::kYesNoCancel | mb::kDefButton3), mb::kIdCancel);
    ui.MessageBeep(beep::kExclamation);
    const WindowHandle w = ui.CreateMainWindow("Conversion");
    ui.SetMainWindowText(w, "Client 123");
    ui.RunMainWindow(w);

    ASSERT_EQ(ui.boxes.size(), 2U);
    EXPECT_EQ(ui.boxes[0].owner, 7);
    EXPECT_EQ(ui.boxes[0].text, "Continuer ?");
    EXPECT_EQ(ui.boxes[0].caption, "Vardonne");
    EXPECT_EQ(ui.boxes[0].style, 0x2024U);
    EXPECT_EQ(ui.boxes[0].answer, mb::kIdNo);
    EXPECT_EQ(ui.boxes[1].answer, mb::kIdCancel);
    EXPECT_EQ(ui.beeps, std::vector<unsigned>{beep::kExclamation});
    EXPECT_EQ(w, 1);
    // The title given at creation and the texts set later are recorded in separate lists.
    EXPECT_EQ(ui.mainWindows, std::vector<std::string>{"Conversion"});
    EXPECT_EQ(ui.windowTexts, std::vector<std::string>{"Client 123"});
    EXPECT_EQ(ui.runs, 1);
}

TEST(ConsoleUserInterface, BatchRunWritesTheBoxInUtf8AndTakesTheDefault) {
    Pipe in; // a pipe is not a terminal
    Pipe err;
    ConsoleUserInterface ui(in.fds[0], err.fds[1]);
    // The text goes in with one byte per accented letter and CR LF line ends; the checks below
    // expect UTF-8, where E8 becomes C3 A8, and a bare LF.
    EXPECT_EQ(
        ui.MessageBox(0, "Acc\xE8s refus\xE9 !\r\nAvec le fichier C:\\A.TXT", "Erreur", mb::kOk),
        mb::kIdOk);
    const std::string shown = err.Drain();
    EXPECT_NE(shown.find("Erreur"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Acc\xC3\xA8s refus\xC3\xA9 !\nAvec le fichier C:\\A.TXT"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find('\r'), std::string::npos);

    // The input pipe stays empty and open, so a box that tried to read an answer would hang here.
    EXPECT_EQ(ui.MessageBox(0, "Quitter ?", "Tavrel", mb::kYesNoCancel | mb::kDefButton2),
              mb::kIdNo);
    EXPECT_NE(err.Drain().find("No"), std::string::npos);
}

TEST(ConsoleUserInterface, AsksAtATerminal) {
    struct Case {
        const char* typed;
        unsigned style;
        int expected;
    };
    // In the row with three lines, one box reads them all: Escape has no button under Yes/No, q
    // matches none, and y answers.
    const Case cases[] = {
        {"n\n", mb::kYesNo, mb::kIdNo},
        {"Y\n", mb::kYesNoCancel, mb::kIdYes},
        {"\n", mb::kYesNo | mb::kDefButton2, mb::kIdNo}, // Enter: the default button
        {"\x1b\n", mb::kYesNoCancel, mb::kIdCancel},     // Escape: Cancel
        {"\x1b\nq\ny\n", mb::kYesNo, mb::kIdYes},        // Escape and other keys: asked again
        {"c\n", mb::kOkCancel, mb::kIdCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new terminal for each case keeps unread input from answering the next one.
        Terminal tty;
        Pipe err;
        ConsoleUserInterface ui(tty.slave, err.fds[1]);
        // Typed before the question is asked, because MessageBox blocks this thread until it has
        // an answer.
        tty.Type(c.typed);
        EXPECT_EQ(ui.MessageBox(0, "Question", "Tavrel", c.style), c.expected);
        EXPECT_NE(err.Drain().find("(Enter: "), std::string::npos) << "buttons listed";
    }
}

TEST(ConsoleUserInterface, BeepsOnlyAtATerminalAndItsMainWindowClosesAtOnce) {
    Pipe err;
    // Descriptor 0 may or may not be a terminal here; with a pipe for output, silence is expected
    // either way.
    ConsoleUserInterface batch(0, err.fds[1]);
    batch.MessageBeep(beep::kExclamation);
    EXPECT_EQ(err.Drain(), "");

    Terminal tty;
    // If no beep came, a blocking read would hang; this way it returns -1 and the check fails.
    fcntl(tty.master, F_SETFL, O_NONBLOCK);
    // The slave serves as output too, so what the back end writes can be read at the master.
    ConsoleUserInterface interactive(tty.slave, tty.slave);
    interactive.MessageBeep(beep::kQuestion);
    char c = 0;
    EXPECT_EQ(read(tty.master, &c, 1), 1);
    EXPECT_EQ(c, '\a');

    const WindowHandle w = batch.CreateMainWindow("Conversion");
    EXPECT_NE(w, 0);
    batch.SetMainWindowText(w, "Titre");
    batch.RunMainWindow(w); // returns: nothing to close
    EXPECT_EQ(err.Drain(), "");
}

// Each case runs in a fresh copy of the test program, so that no earlier test has loaded Qt.
class UserInterfaceFactory : public testing::Test {
protected:
    // The "threadsafe" style starts the test program anew for each death test, whereas a plain
    // fork would inherit the libraries already loaded.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(UserInterfaceFactory, ConsoleRunsLoadNoQt) {
    struct Case {
        const char* what;
        const char* choice;
        const char* display;
    };
    // The offscreen platform set below would let Qt start without a display, so the console must
    // come from the choice made, not from Qt failing to start.
    const Case cases[] = {
        {"console forced on a display", "console", ":0"},
        {"no display", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result leaves the child process as its exit code, 0 only if the console was made and
        // Qt is not loaded. The variables are changed in the child alone.
        EXPECT_EXIT(
            {
                EnvGuard env;
                env.Set("QV97_UI", c.choice)
                    .Set("DISPLAY", c.display)
                    .Set("WAYLAND_DISPLAY", nullptr)
                    .Set("QT_QPA_PLATFORM", "offscreen");
                auto ui = MakeUserInterface();
                const bool console = dynamic_cast<ConsoleUserInterface*>(ui.get()) != nullptr;
                std::exit(console && !QtLoaded() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

TEST_F(UserInterfaceFactory, GuiWithoutAnyDisplayFallsBackToTheConsoleWithOneLine) {
    if (!std::filesystem::exists(QtModulePath())) {
        GTEST_SKIP() << "the Qt module is not built";
    }
    // QT_QPA_PLATFORM is cleared because an offscreen setting inherited from outside would let Qt
    // start. The last argument is matched against the child's standard error.
    EXPECT_EXIT(
        {
            EnvGuard env;
            env.Set("QV97_UI", "gui")
                .Set("DISPLAY", nullptr)
                .Set("WAYLAND_DISPLAY", nullptr)
                .Set("QT_QPA_PLATFORM", nullptr);
            auto ui = MakeUserInterface();
            std::exit(dynamic_cast<ConsoleUserInterface*>(ui.get()) != nullptr ? 0 : 1);
        },
        testing::ExitedWithCode(0), "no graphical interface");
}

TEST_F(UserInterfaceFactory, GuiOffscreenMakesTheQtBackEnd) {
    if (!std::filesystem::exists(QtModulePath())) {
        GTEST_SKIP() << "the Qt module is not built";
    }
    // The failed cast rules out the console and QtLoaded shows that the module came in. Handles
    // count 1, 2 as in the scripted back end, and handle 0 is accepted without effect. The
    // interface is destroyed before std::exit, which does not destroy local objects, so its
    // teardown is tested too.
    EXPECT_EXIT(
        {
            EnvGuard env;
            env.Set("QV97_UI", "gui").Set("QT_QPA_PLATFORM", "offscreen");
            auto ui = MakeUserInterface();
            const bool qt =
                ui && dynamic_cast<ConsoleUserInterface*>(ui.get()) == nullptr && QtLoaded();
            const WindowHandle first = ui->CreateMainWindow("Conversion");
            const WindowHandle second = ui->CreateMainWindow("Autre");
            ui->SetMainWindowText(first, "Client \xE9t\xE9");
            ui->SetMainWindowText(0, "no window: ignored");
            ui->MessageBeep(beep::kDefault);
            ui.reset();
            std::exit(qt && first == 1 && second == 2 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace qv97::platform
