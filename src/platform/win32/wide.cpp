/** @file wide.cpp Conversions to and from UTF-16 with the system's converter. */
#include "platform/win32/wide.h"

#include <windows.h>

namespace qv97::platform::win32 {

namespace {

// Text is converted in two passes: the system first measures the result with no buffer, then fills
// a string of exactly that size. Lengths are passed explicitly, so the input needs no terminator
// and none is counted in the result. Empty text returns early, because the converter reports a
// length of 0 as an error.
std::wstring ToWide(unsigned codePage, std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        ::MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    }
    return wide;
}

} // namespace

std::wstring Wide(std::string_view text) {
    return ToWide(CP_ACP, text);
}

// The code page is fixed, whatever the system's own is: byte 0x80 gives the euro sign everywhere.
std::wstring WideFrom1252(std::string_view text) {
    return ToWide(1252, text);
}

std::string Narrow(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    // A failed measurement gives 0 and so an empty string.
    std::string narrow(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, narrow.data(), length, nullptr,
                              nullptr);
    }
    return narrow;
}

} // namespace qv97::platform::win32
