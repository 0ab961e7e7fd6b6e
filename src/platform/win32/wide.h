/** @file wide.h Texts between the program's memory (the Windows code page of the system, as a
 * host passes its parameters) and the UTF-16 of the Win32 functions. */
#pragma once

#include <string>
#include <string_view>

namespace qv97::platform::win32 {

/// `text` of the system's Windows (ANSI) code page in UTF-16.
std::wstring Wide(std::string_view text);
/// UTF-16 `text` in the system's Windows code page; a character it lacks becomes "?".
std::string Narrow(std::wstring_view text);
/// `text` of Windows-1252, the code page of the suite's texts in memory, in UTF-16 (for what a
/// person reads: boxes and captions).
std::wstring WideFrom1252(std::string_view text);

} // namespace qv97::platform::win32
