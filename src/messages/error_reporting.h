/** @file error_reporting.h Reporting a failed file operation: the text of its status in the
 * user's language, shown in an OK box together with the name of the file concerned. */
#pragma once

#include "messages/reporting.h"
#include "messages/vocabulary.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv97::messages {

/// Longest caption and longest added line of a box, and longest box text.
inline constexpr std::size_t kMaxBoxLine = 80;
inline constexpr std::size_t kMaxBoxText = 255;
/// Longest file name that a report quotes.
inline constexpr std::size_t kMaxReportedName = 79;

/// The text of a status code: French when `Language` is "F" and the code has a French text,
/// English otherwise; empty for 0; "Quill runtime error " and the code for a code without text.
std::string ErrorMessage(std::uint16_t Status, char Language);

/// Shows an OK box owned by `W` with the caption `Header` and the lines as its text, each added
/// line on a line of its own and empty ones left out. The caption and the added lines are cut to
/// 80 characters, the whole text to 255.
void MessageWindow(platform::UserInterface& ui, platform::WindowHandle W, std::string_view Header,
                   std::string_view Line1, std::string_view Line2 = {}, std::string_view line3 = {},
                   std::string_view line4 = {});

/// The error box for a file: caption "Erreur"/"Error", the text of `Result`, and "Avec le
/// fichier "/"On file " with the name in capital letters. It is owned by the main window. The
/// failure is kept in `r.failure` when it is the first one; no box shows while `r.holdFileErrors`.
void DisplayWarningWindow(Reporting& r, std::string_view FileName, std::uint16_t Result);

/// The same for a failure whose status alone does not say what went wrong.
void ReportFileFailure(Reporting& r, std::string_view FileName, std::uint16_t Result, TextId cause);

/// Keeps a failure already shown to the person (by a numbered message) for the report that ends
/// the operation, without a box of its own.
void RecordFileFailure(Reporting& r, std::string_view FileName, std::uint16_t Result, TextId cause);

/// Takes the pending status of the last file operation into `Result` and, when it is not 0,
/// reports it with the name under which `F` was assigned. The status is handed back, never
/// cleared: the caller stops at a non-zero one. `TextFile` tells a text file from a file of
/// records; both give their name the same way.
void CheckFileWarning(Reporting& r, const platform::BinaryFile& F, std::uint16_t& Result,
                      bool TextFile);

/// The same for an operation that names its file instead of holding it open (search, rename,
/// delete, reading a text line).
void CheckFileWarning(Reporting& r, std::string_view FileName, std::uint16_t& Result);

/// A Windows-1252 text in capital letters, accented letters included.
std::string AnsiUpperCase(std::string_view ansi);

} // namespace qv97::messages
