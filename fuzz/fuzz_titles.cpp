/** @file fuzz_titles.cpp libFuzzer target of the question titles file "IntrvA.r": whatever it
 * holds, at most one title per record slot, none longer than a title line. */
#include "fuzz_files.h"
#include "guidepanel/titles.h"
#include "platform/codepage.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv97;
    constexpr const char* kTarget = "fuzz_titles";
    static const platform::CodePage codepage(850);
    const std::string path = qv97::fuzz::WriteInput("IntrvA.r", data, size);
    platform::FileServices files;
    const guidepanel::QuestionTitles read = guidepanel::ReadQuestionTitles(files, codepage, path);
    if (read.titles.size() > guidepanel::kTitleSlots) {
        qv97::fuzz::Fault(kTarget, "more titles than record slots");
    }
    for (const std::string& title : read.titles) {
        if (title.size() > guidepanel::kTitleMaxLength) {
            qv97::fuzz::Fault(kTarget, "a title longer than a title line");
        }
    }
    return 0;
}
