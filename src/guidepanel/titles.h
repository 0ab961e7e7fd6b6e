/** @file titles.h The question titles file "IntrvA.r": its index and the title line of each
 * interview question, in the order of the question list. */
#pragma once

#include "platform/codepage.h"
#include "platform/files.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv97::guidepanel {

/// The titles file, opened by this relative name in the current directory.
inline constexpr std::string_view kTitlesFileName = "IntrvA.r";

/// Bounds of the titles file as the panel reads it.
inline constexpr std::size_t kTitleSlots = 1100;      ///< record numbers 1 to 1100
inline constexpr std::size_t kRecordBufferSize = 600; ///< bytes of a record read at most
inline constexpr std::size_t kTitleSearchFrom = 43;   ///< 0-based: the record's 44th byte
inline constexpr std::size_t kTitleMaxLength = 80;

/// What was wrong with a titles file that could be read; the first of these that applies.
enum class TitlesFault : std::uint8_t {
    None,
    Empty,   ///< no question listed: an empty file, or an index without entries
    Cut,     ///< the file ends before its index, an index entry or a record does
    Damaged, ///< an index entry numbered outside 1 to 1100, or a record without its "T" mark
};

struct QuestionTitles {
    std::vector<std::string> titles; ///< Windows-1252, by ascending record number
    std::uint16_t status = 0;        ///< the I/O error that ended the reading, or 0
    TitlesFault fault = TitlesFault::None;
};

/// Reads the titles: the index at the position held at byte 32 (a count and 12-byte entries of an
/// unused word, the record number, the record's position and length), then, for record numbers
/// 1 to 1099 that have a position, the text after the first "T" from the record's 44th byte on,
/// up to a line end or 80 characters. Short reads are no error: what they leave unread counts
/// as zero, so an index entry cut short by the end of the file never takes another entry's
/// position or length. An index entry whose record number lies outside 1 to 1100 is left out; a
/// record is read into at most 600 bytes and searched only in what was read, and a record without
/// "T" there gives an empty title, so every listed record keeps its place in the list. An I/O error
/// ends the reading with the titles read so far.
QuestionTitles ReadQuestionTitles(platform::FileServices& files, const platform::CodePage& codepage,
                                  std::string_view path = kTitlesFileName);

/// The run-time library's text of an I/O error, as its standard error box shows it.
std::string IoErrorMessage(std::uint16_t status);

} // namespace qv97::guidepanel
