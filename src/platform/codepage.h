/** @file codepage.h The two character sets of the suite: the OEM (DOS) code page of its data
 * files and the Windows (ANSI) code page 1252 of its memory, and UTF-8 where a text meets a
 * person. */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qv97::platform {

class CodePage {
public:
    /// Builds the translation tables for the given OEM code page (850 by default). A code page
    /// that the system cannot convert falls back to 850: a caller that takes the number from a
    /// person asks WhyUnusable first (ChooseOemCodePage does).
    explicit CodePage(int oemCodePage = 850);
    /// Why this OEM code page cannot serve the suite's texts, as the end of a sentence that
    /// begins with its number: "is not a code page this system can convert" (no converter between
    /// it and Windows-1252), or "is a multibyte code page; ..." (a character may take two bytes or
    /// more, which tables of one byte for one byte cannot hold: 932, 936, 949, 950, 65001, ...).
    /// Empty when it can (850 always: its tables are held as data).
    [[nodiscard]] static std::string WhyUnusable(int oemCodePage);
    /// The tables as the system's converter builds them, also for code page 850, whose tables
    /// the program holds as data (for checking those).
    static CodePage FromConverter(int oemCodePage);

    /// The code page the tables were built for (850 after a fallback).
    [[nodiscard]] int OemCodePage() const { return oem_; }

    /// Length-preserving conversions; bytes 0 to 127 stay as they are. A character without
    /// counterpart becomes the one-character look-alike the system offers (a box-drawing line
    /// becomes "-", "|" or "+"), or "?" when there is none. The five bytes that Windows-1252
    /// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become "?".
    [[nodiscard]] std::string OemToAnsi(std::string_view text) const;
    [[nodiscard]] std::string AnsiToOem(std::string_view text) const;
    [[nodiscard]] char OemToAnsi(char c) const;
    [[nodiscard]] char AnsiToOem(char c) const;

    /// For display: Windows-1252 to UTF-8 and back. The undefined bytes show as "?"; a character
    /// that Windows-1252 lacks, or malformed UTF-8 (one "?" per bad byte), becomes "?".
    [[nodiscard]] static std::string AnsiToUtf8(std::string_view ansi);
    [[nodiscard]] static std::string Utf8ToAnsi(std::string_view utf8);

private:
    void BuildWithConverter();

    int oem_;
    std::array<std::uint8_t, 256> oemToAnsi_{};
    std::array<std::uint8_t, 256> ansiToOem_{};
};

struct Settings;
enum class Setting : std::uint8_t;

/// Why a program that reads the settings `used` cannot start with these: the first of them set
/// to a value it cannot take (Settings::Problem), or else, when the OEM code page is among them,
/// why the code page named cannot serve (below); empty when nothing stands in the way.
[[nodiscard]] std::string SettingsProblem(const Settings& settings, std::span<const Setting> used);

/// Why the OEM code page of these settings (QV97_OEM_CODEPAGE) cannot be used, as one line that
/// names the setting as it was given: "QV97_OEM_CODEPAGE=abc is not a code page number (1 to
/// 65535)", "QV97_OEM_CODEPAGE=12345 is not a code page this system can convert" or
/// "QV97_OEM_CODEPAGE=932 is a multibyte code page; ..."; empty when it can (850 when it is not
/// set). A program that reads or writes the suite's texts refuses to
/// start with such a setting rather than read them in another code page.
[[nodiscard]] std::string OemCodePageProblem(const Settings& settings);

/// The OEM code page that a program's settings name: its tables, or nothing and why.
struct OemCodePageChoice {
    std::optional<CodePage> codepage;
    std::string problem; ///< empty with a code page; else as OemCodePageProblem says it
};
[[nodiscard]] OemCodePageChoice ChooseOemCodePage(const Settings& settings);

} // namespace qv97::platform
