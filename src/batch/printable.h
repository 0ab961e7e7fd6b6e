/** @file printable.h Text on its way to a person (the terminal, the report page): names and
 * numbers read from damaged files, and file names from the disk, may hold control bytes or bytes
 * that are not UTF-8, which must never reach a terminal or a page as they are. */
#pragma once

#include <string>
#include <string_view>

namespace qv97::batch {

/// The text with each byte sequence that is not UTF-8, each control character (C0, DEL, C1; a
/// tab too) replaced by U+FFFD, so that it shows as one mark and moves no cursor.
std::string Printable(std::string_view text);

} // namespace qv97::batch
