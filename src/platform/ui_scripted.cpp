/** @file ui_scripted.cpp The scripted back end of the tests: records every box, beep and window
 * text, and answers boxes from a prepared list. */
#include "platform/ui.h"

namespace qv97::platform {

int ScriptedUserInterface::MessageBox(WindowHandle owner, std::string_view text,
                                      std::string_view caption, unsigned style) {
    int answer = mb::DefaultButton(style);
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    boxes.push_back(Box{owner, std::string(text), std::string(caption), style, answer});
    return answer;
}

void ScriptedUserInterface::MessageBeep(unsigned kind) {
    beeps.push_back(kind);
}

void ScriptedUserInterface::SetMainWindowText(WindowHandle /*window*/, std::string_view text) {
    windowTexts.emplace_back(text);
}

WindowHandle ScriptedUserInterface::CreateMainWindow(std::string_view caption) {
    mainWindows.emplace_back(caption);
    return NextWindowHandle(lastHandle);
}

void ScriptedUserInterface::RunMainWindow(WindowHandle /*window*/) {
    ++runs;
}

} // namespace qv97::platform
