/** @file profile.cpp Initialisation files read by the system (GetPrivateProfileStringW). */
#include "platform/profile.h"

#include "platform/win32/wide.h"

#include <algorithm>
#include <vector>
#include <windows.h>

namespace qv97::platform {

std::optional<std::string> ReadProfileString(std::string_view dosPath,
                                             std::span<const std::uint8_t> /*bytes*/,
                                             std::string_view section, std::string_view key,
                                             std::size_t maxLength) {
    std::string given(dosPath);
    std::replace(given.begin(), given.end(), '/', '\\');
    const std::wstring path = win32::Wide(given);
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return std::nullopt;
    }
    // A buffer of maxLength characters and the terminator: the system cuts the value to it.
    std::vector<wchar_t> value(maxLength + 1, L'\0');
    const DWORD n =
        ::GetPrivateProfileStringW(win32::Wide(section).c_str(), win32::Wide(key).c_str(), L"",
                                   value.data(), static_cast<DWORD>(value.size()), path.c_str());
    return win32::Narrow(std::wstring_view(value.data(), n));
}

} // namespace qv97::platform
