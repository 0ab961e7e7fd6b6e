/** @file codepage_converter.cpp The tables between two single-byte code pages, built with the
 * system's converter (MultiByteToWideChar and WideCharToMultiByte of the named code pages, never
 * the system's own OEM or ANSI page). */
#include "platform/codepage_converter.h"

#include <windows.h>

namespace qv97::platform {

namespace {

/// The five bytes that Windows-1252 leaves undefined, which Windows' converter passes through as
/// control characters: undefined here, as on every other system.
bool UndefinedIn1252(unsigned byte) {
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

/// The byte of `to` that character `wide` becomes; with `bestFit`, the system's look-alike when
/// there is no exact counterpart. 0 when there is none.
unsigned ToByte(int to, wchar_t wide, bool bestFit) {
    char out[8] = {};
    BOOL usedDefault = FALSE;
    const DWORD flags = bestFit ? 0 : WC_NO_BEST_FIT_CHARS;
    const int n = ::WideCharToMultiByte(static_cast<UINT>(to), flags, &wide, 1, out, sizeof out,
                                        nullptr, &usedDefault);
    if (n != 1 || usedDefault != FALSE) {
        return 0;
    }
    return static_cast<unsigned char>(out[0]);
}

} // namespace

bool ConverterAvailable(int toCodePage, int fromCodePage) {
    return ::IsValidCodePage(static_cast<UINT>(toCodePage)) != FALSE &&
           ::IsValidCodePage(static_cast<UINT>(fromCodePage)) != FALSE;
}

bool SingleByteCodePage(int codePage) {
    CPINFO info{};
    return ::GetCPInfo(static_cast<UINT>(codePage), &info) != FALSE && info.MaxCharSize == 1;
}

bool BuildConversionTable(int toCodePage, int fromCodePage, std::array<std::uint8_t, 256>& table) {
    if (::IsValidCodePage(static_cast<UINT>(toCodePage)) == FALSE ||
        ::IsValidCodePage(static_cast<UINT>(fromCodePage)) == FALSE) {
        return false;
    }
    constexpr unsigned kHigh = 128;
    for (unsigned b = 0; b < 256; ++b) {
        table[b] = static_cast<std::uint8_t>(b);
        if (b < kHigh) {
            continue;
        }
        table[b] = '?';
        const char in = static_cast<char>(b);
        wchar_t wide = 0;
        if ((fromCodePage == 1252 && UndefinedIn1252(b)) ||
            ::MultiByteToWideChar(static_cast<UINT>(fromCodePage), MB_ERR_INVALID_CHARS, &in, 1,
                                  &wide, 1) != 1) {
            continue;
        }
        unsigned byte = ToByte(toCodePage, wide, false);
        if (byte == 0) {
            byte = ToByte(toCodePage, wide, true);
        }
        if (byte != 0 && !(toCodePage == 1252 && UndefinedIn1252(byte))) {
            table[b] = static_cast<std::uint8_t>(byte);
        }
    }
    return true;
}

} // namespace qv97::platform
