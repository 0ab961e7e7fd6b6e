/** @file error_reporting.cpp The error texts of status codes and the error box of a file. */
#include "messages/error_reporting.h"

#include "messages/error_texts.h"
#include "messages/texts.h"

#include <optional>

namespace qv97::messages {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// The limit counts bytes, which are characters in Windows-1252. A limit beyond the end keeps the
// whole text, and the result is a view that must not outlive its argument.
std::string_view Cut(std::string_view text, std::size_t limit) {
    return text.substr(0, limit);
}

// Once a failure is held, later ones leave it and its cause alone, so a chain of follow-on errors
// still reports what broke first.
void KeepFirstFailure(Reporting& r, std::string_view FileName, std::uint16_t Result,
                      std::optional<TextId> cause) {
    if (!r.failure) {
        r.failure = FileFailure{std::string(FileName), Result, cause};
    }
}

} // namespace

std::string ErrorMessage(std::uint16_t Status, char Language) {
    const ErrorText* row = FindErrorText(Status);
    if (row == nullptr) {
        return std::string(kRuntimeErrorPrefix) + std::to_string(Status);
    }
    // Status 5 gives the French text for 'F', but status 6 has an empty French column and falls
    // through to English.
    if (Language == 'F' && !row->french.empty()) {
        return std::string(row->french);
    }
    return std::string(row->english);
}

void MessageWindow(platform::UserInterface& ui, platform::WindowHandle W, std::string_view Header,
                   std::string_view Line1, std::string_view Line2, std::string_view line3,
                   std::string_view line4) {
    std::string text(Cut(Line1, kMaxBoxText));
    for (std::string_view line : {Line2, line3, line4}) {
        if (!line.empty()) {
            text.append(kCrLf).append(Cut(line, kMaxBoxLine));
        }
    }
    // With a first line of 254 bytes, the cut at 255 keeps the CR of the line break and drops its
    // LF; removing that CR leaves 254 bytes.
    if (text.size() > kMaxBoxText) {
        text.resize(kMaxBoxText);
        if (text.back() == '\r') { // never end on half a line break
            text.pop_back();
        }
    }
    ui.MessageBox(W, text, Cut(Header, kMaxBoxLine), platform::mb::kOk);
}

void RecordFileFailure(Reporting& r, std::string_view FileName, std::uint16_t Result,
                       TextId cause) {
    KeepFirstFailure(r, FileName, Result, cause);
}

void DisplayWarningWindow(Reporting& r, std::string_view FileName, std::uint16_t Result) {
    // Recorded before the hold is tested, so a failure whose box is held back still reaches the
    // final report.
    KeepFirstFailure(r, FileName, Result, std::nullopt);
    if (r.holdFileErrors) {
        return;
    }
    const std::string onFile = Text(TextId::OnFile, r.Language) + AnsiUpperCase(FileName);
    MessageWindow(WaitingUi(r), r.MainWindow, Text(TextId::ErrorCaption, r.Language),
                  ErrorMessage(Result, r.Language), onFile);
}

void ReportFileFailure(Reporting& r, std::string_view FileName, std::uint16_t Result,
                       TextId cause) {
    // This must come first: the box function records the same failure without a cause, and that
    // second attempt is ignored only because this one is already kept.
    RecordFileFailure(r, FileName, Result, cause);
    DisplayWarningWindow(r, FileName, Result);
}

void CheckFileWarning(Reporting& r, const platform::BinaryFile& F, std::uint16_t& Result,
                      bool /*TextFile*/) {
    CheckFileWarning(r, F.Name(), Result);
}

void CheckFileWarning(Reporting& r, std::string_view FileName, std::uint16_t& Result) {
    // Written on success too, so a status left over from an earlier call never survives in the
    // caller's variable.
    Result = r.sys.files.IoResult();
    if (Result == 0) {
        return;
    }
    // The name as recorded: up to a NUL, and no longer than a report quotes.
    const std::string_view name = FileName.substr(0, FileName.find('\0'));
    DisplayWarningWindow(r, Cut(name, kMaxReportedName), Result);
}

std::string AnsiUpperCase(std::string_view ansi) {
    std::string upper(ansi);
    for (char& ch : upper) {
        const auto c = static_cast<unsigned char>(ch);
        // Lower and upper case lie 0x20 apart here, so 0xE9 becomes 0xC9. 0xF7 is the division
        // sign, not a letter, and stays as it is.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
            ch = static_cast<char>(c - 0x20);
        } else if (c == 0x9A || c == 0x9C || c == 0x9E) { // š œ ž
            ch = static_cast<char>(c - 0x10);
        } else if (c == 0xFF) { // ÿ
            // Subtracting 0x20 would give 0xDF, the sharp s; the capital of this letter lies at
            // 0x9F instead.
            ch = '\x9F';
        }
    }
    return upper;
}

} // namespace qv97::messages
