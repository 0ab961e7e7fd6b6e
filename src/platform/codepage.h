/** @file codepage.h The two character sets of the suite: the OEM (DOS) code page of its data
 * files and the Windows (ANSI) code page 1252 of its memory, and UTF-8 where a text meets a
 * person. */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv97::platform {

class CodePage {
public:
    /// Builds the translation tables for the given OEM code page (850 by default). A code page
    /// that the system cannot convert falls back to 850.
    explicit CodePage(int oemCodePage = 850);
    /// The OEM code page named by QV97_OEM_CODEPAGE, or 850.
    static CodePage FromEnvironment();

    [[nodiscard]] int OemCodePage() const { return oem_; }

    /// Length-preserving conversions; a character without counterpart becomes the nearest
    /// look-alike the system offers, or "?" when there is none.
    [[nodiscard]] std::string OemToAnsi(std::string_view text) const;
    [[nodiscard]] std::string AnsiToOem(std::string_view text) const;
    [[nodiscard]] char OemToAnsi(char c) const;
    [[nodiscard]] char AnsiToOem(char c) const;

    /// For display: Windows-1252 to UTF-8 and back (unrepresentable characters become "?").
    [[nodiscard]] static std::string AnsiToUtf8(std::string_view ansi);
    [[nodiscard]] static std::string Utf8ToAnsi(std::string_view utf8);

private:
    int oem_;
    std::array<std::uint8_t, 256> oemToAnsi_{};
    std::array<std::uint8_t, 256> ansiToOem_{};
};

} // namespace qv97::platform
