/** @file error_texts.h The texts of the file and run-time status codes, in French and English. */
#pragma once

#include "messages/vocabulary.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace qv97::messages {

/// One status code with its texts (Windows-1252); an empty French text means that the English
/// one stands in for French users too.
struct ErrorText {
    std::uint16_t code;
    std::string_view french;
    std::string_view english;
};

/// Every status code that has a text of its own, in increasing order of code.
std::span<const ErrorText> ErrorTexts();

/// The row of a code, or null when the code has no text of its own.
const ErrorText* FindErrorText(std::uint16_t code);

/// What a code without a text of its own is reported as, followed by the code in decimal.
inline constexpr std::string_view kRuntimeErrorPrefix = "Quill runtime error ";

} // namespace qv97::messages
