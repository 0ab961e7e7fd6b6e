/** @file interview_script.cpp The steps of guidehost's interview and how it answers the panel's
 * Next, Previous, page and question-list messages. */
#include "apps/guidehost/interview_script.h"

#include "platform/codepage.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace qv97::guidehost {

namespace {

// Clears the whole field before copying, so a short text leaves no tail of the longer one that an
// earlier step put there. The copy stops at N bytes, which keeps a long text inside its field.
template <std::size_t N>
void Fill(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N, text.size()));
}

std::string Ansi(const char* utf8) {
    return platform::CodePage::Utf8ToAnsi(utf8);
}

} // namespace

// The map sorts the titles by number, but the result keeps only their order: lines numbered 1, 2
// and 5 give titles at indexes 0, 1 and 2. Callers therefore look a title up by its place in the
// list, not by the number in the file.
std::vector<std::string> ReadTitlesList(const std::string& path) {
    std::ifstream in(path);
    std::map<int, std::string> byNumber;
    std::string line;
    while (std::getline(in, line)) {
        const auto bar = line.find('|');
        int number = 0;
        // Extraction skips leading blanks and stops at the first character that is not a digit, so
        // "12 | Title" gives 12.
        if (line.empty() || line[0] == '#' || bar == std::string::npos ||
            !(std::istringstream(line.substr(0, bar)) >> number)) {
            continue;
        }
        std::string title = line.substr(bar + 1);
        // For a title of blanks only, find_first_not_of gives npos and the erase empties it; the
        // empty title still takes its place in the list.
        title.erase(0, title.find_first_not_of(' '));
        // getline removes only the line feed, so a file with CRLF line ends leaves a carriage
        // return here.
        while (!title.empty() && (title.back() == '\r' || title.back() == ' ')) {
            title.pop_back();
        }
        if (number >= 1 && number < 1100) {
            // When a number occurs twice, the later line replaces the earlier title.
            byNumber[number] = platform::CodePage::Utf8ToAnsi(title);
        }
    }
    std::vector<std::string> titles;
    for (auto& [number, title] : byNumber) {
        titles.push_back(std::move(title));
    }
    return titles;
}

// The order of the steps is the order Next and Previous walk through, across page borders. Steps
// of one page stay together, and the first step must be the one to open with, because Start begins
// at index 0.
InterviewScript::InterviewScript(std::vector<std::string> titles) : titles_(std::move(titles)) {
    // clang-format off
    steps_ = {
        // page, question, kind, title (questions: from the list), text, help
        {0, 1, 0, "", Ansi("Enter the taxpayer's name, address, date of birth and social insurance number."), 1},
        {0, 2, 0, "", Ansi("Were you married or living common-law on December 31, 1997? Choose your status."), 1},
        {0, 9, 200, "", "", 1},  // information slips: the panel shows its slips group
        {0, 16, 300, "", "", 1}, // self-employment and rental statements
        {0, 30, 900, "", "", 1}, // balances carried over
        {0, 45, 0, "", Ansi("Did you pay interest or fees to earn investment income in 1997? No help for this one."), 0},
        {0, 60, 1000, "", Ansi("Here is the summary of the income and deductions you entered."), 1},
        {0, 85, 1100, "", Ansi("Review the interview before the verification of the return."), 1},
        {1, 0, 0, Ansi("RRSP deduction"), Ansi("Your RRSP deduction is higher than your 1997 deduction limit. Check the amount on your notice of assessment."), 1},
        {1, 0, 0, Ansi("Medical expenses"), Ansi("Medical expenses may be claimed by either spouse; the lower net income usually gives the larger credit."), 1},
        {2, 0, 0, "", "", 1},
        {3, 0, 0, "", "", 1},
    };
    // clang-format on
    for (ScriptStep& step : steps_) {
        // Question numbers count from one, so question 9 takes titles_[8]. With a shorter list the
        // step keeps its empty title.
        if (step.page == 0 && step.questionNo >= 1 &&
            static_cast<std::size_t>(step.questionNo) <= titles_.size()) {
            step.title = titles_[static_cast<std::size_t>(step.questionNo - 1)];
        }
    }
}

// A page without steps gives 0, so the result can index steps_ unchecked.
std::size_t InterviewScript::FirstOf(int page) const {
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        if (steps_[i].page == page) {
            return i;
        }
    }
    return 0;
}

void InterviewScript::Follow(int page) {
    if (steps_[cursor_].page != page) {
        cursor_ = page == 0 ? lastQuestion_ : FirstOf(page);
    }
}

// Outside page 0 the block's QuestionNo and QuestionKind keep their earlier values, and the note,
// read back from the block, shows those.
void InterviewScript::Apply(const ScriptStep& step, STEPL97_GuideBlock& block,
                            std::string& note) const {
    block.PageNo = static_cast<std::int16_t>(step.page);
    if (step.page == 0) {
        block.QuestionNo = static_cast<std::int16_t>(step.questionNo);
        block.QuestionKind = static_cast<std::int16_t>(step.kind);
    }
    block.HelpAvailable = step.help;
    Fill(block.StepTitle, step.title);
    Fill(block.StepText, step.text);
    note = "block: page " + std::to_string(block.PageNo) + ", question " +
           std::to_string(block.QuestionNo) + ", kind " + std::to_string(block.QuestionKind) +
           ", help " + std::to_string(block.HelpAvailable);
}

void InterviewScript::Start(STEPL97_GuideBlock& block) {
    std::string ignored;
    cursor_ = lastQuestion_ = 0;
    Apply(steps_[cursor_], block, ignored);
}

// Only the request to leave a page is answered with 1. An unknown message changes neither the
// block nor the note.
std::int32_t InterviewScript::Answer(const QvwMessage& message, STEPL97_GuideBlock& block,
                                     std::string& note) {
    const auto move = [&](int by) {
        // Aligning with the panel's page comes first, so the step is counted from what the panel
        // shows: with the cursor on question 85 and page 1 on show, Next goes to the first step of
        // page 1 and then to its second.
        Follow(message.lParam);
        const auto last = static_cast<std::ptrdiff_t>(steps_.size()) - 1;
        // The sum is signed because Previous on the first step gives -1, which clamps to 0 where
        // an unsigned index would wrap. At either end the same step is written again.
        cursor_ = static_cast<std::size_t>(
            std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(cursor_) + by, 0, last));
        // Only questions are remembered, so returning to the Interview page from another page
        // resumes at the last one seen.
        if (steps_[cursor_].page == 0) {
            lastQuestion_ = cursor_;
        }
        Apply(steps_[cursor_], block, note);
    };
    switch (message.message) {
    case STEPL97_GM_PAGELEAVE:
        note = "the page may be left";
        return 1;
    case STEPL97_GM_NEXTSTEP:
        move(+1);
        return 0;
    case STEPL97_GM_PREVSTEP:
        move(-1);
        return 0;
    case STEPL97_GM_INTERVIEWPAGE:
        cursor_ = lastQuestion_;
        Apply(steps_[cursor_], block, note);
        return 0;
    case STEPL97_GM_VERIFYPAGE:
        cursor_ = FirstOf(1);
        Apply(steps_[cursor_], block, note);
        return 0;
    case STEPL97_GM_QUESTIONCHOSEN: {
        // The panel passes its choice in the block itself, so it is read before Apply overwrites
        // the field.
        const int chosen = block.QuestionNo;
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            if (steps_[i].page == 0 && steps_[i].questionNo == chosen) {
                cursor_ = lastQuestion_ = i;
                Apply(steps_[i], block, note);
                return 0;
            }
        }
        // A question outside the script gets a temporary step and the cursor stays put: with the
        // cursor on question 2, choosing 5 and then Next shows question 9.
        ScriptStep free{0, chosen, 0, "", "", 1};
        if (chosen >= 1 && static_cast<std::size_t>(chosen) <= titles_.size()) {
            free.title = titles_[static_cast<std::size_t>(chosen - 1)];
        }
        free.text = "This sample host has no text for question " + std::to_string(chosen) + ".";
        Apply(free, block, note);
        return 0;
    }
    case STEPL97_GM_SLIPCHOSEN:
    case STEPL97_GM_STATEMENTCHOSEN:
    case STEPL97_GM_BALANCECHOSEN:
        note = "choice " + std::to_string(message.lParam);
        return 0;
    case STEPL97_GM_HELP:
        note = "help for page " + std::to_string(message.lParam);
        return 0;
    case QVW_WM_COMMAND:
        switch (message.wParam) {
        case STEPL97_CMD_GUIDEEND:
            note = "the guide has ended";
            break;
        case STEPL97_CMD_FORMBYFORM:
            note = "the host would show its forms now";
            break;
        case STEPL97_CMD_SAVE:
            note = "the host would save the return";
            break;
        default:
            note = "the host would print";
            break;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace qv97::guidehost
