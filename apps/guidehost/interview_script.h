/** @file interview_script.h The short interview that guidehost plays: the host's answers to the
 * panel's messages, written into the shared block. */
#pragma once

#include "guidepanel/stepl97.h"
#include "platform/window/window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv97::guidehost {

/// One step of the host's interview: what it puts into the block.
struct ScriptStep {
    int page = 0;       ///< 0 Interview, 1 Verification, 2 Save, 3 Print
    int questionNo = 0; ///< on the Interview page: the question's place in the list
    int kind = 0;       ///< QuestionKind
    std::string title;  ///< Windows-1252; for a question, its title from the titles list
    std::string text;   ///< Windows-1252
    std::uint8_t help = 1;
};

class InterviewScript {
public:
    /// `titles` are the question titles (Windows-1252) in list order.
    explicit InterviewScript(std::vector<std::string> titles);

    /// The host's handling of one message: updates the block and returns the answer; `note`
    /// says what the host did, for the log.
    std::int32_t Answer(const QvwMessage& message, STEPL97_GuideBlock& block, std::string& note);

    /// Puts the current step into the block (the state before the panel is created).
    void Start(STEPL97_GuideBlock& block);

    [[nodiscard]] const std::vector<ScriptStep>& Steps() const { return steps_; }

private:
    void Apply(const ScriptStep& step, STEPL97_GuideBlock& block, std::string& note) const;
    /// Follows the panel: when it shows another page than the current step's, the host goes to
    /// that page's first step (the last question seen, for the Interview page).
    void Follow(int page);
    [[nodiscard]] std::size_t FirstOf(int page) const;

    std::vector<std::string> titles_;
    std::vector<ScriptStep> steps_;
    std::size_t cursor_ = 0;
    std::size_t lastQuestion_ = 0;
};

/// Reads "number | title" lines (UTF-8) into Windows-1252 titles in ascending number order, as
/// the panel lists them; an unreadable file gives none.
std::vector<std::string> ReadTitlesList(const std::string& path);

} // namespace qv97::guidehost
