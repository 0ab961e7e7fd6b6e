/** @file scrambling.cpp Scrambling of text values and of the password. */
#include "clientstore/scrambling.h"

#include <chrono>
#include <random>

namespace qv97::store {

namespace {
constexpr std::size_t kAlphaMax = 32;
constexpr unsigned char kPasswordMask = 0x1F;

unsigned char Scramble(unsigned char c, std::uint8_t code) {
    return static_cast<unsigned char>((c ^ code) + code);
}

/// Many codes leave whole classes of characters as they are (128 every one, 64 every letter):
/// a name written with them would stand readable in the file. Only the codes that change every
/// letter and digit are drawn.
bool ScramblesEveryLetterAndDigit(std::uint8_t code) {
    for (int c = 0; c < 256; ++c) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (alnum && Scramble(static_cast<unsigned char>(c), code) == c) {
            return false;
        }
    }
    return true;
}
} // namespace

bool IsModelClientNumber(std::string_view NoClient) {
    return NoClient.find("MODEL1") != std::string_view::npos ||
           NoClient.find("MODEL2") != std::string_view::npos;
}

std::string CoderAlpha(std::string_view StrForCoding, std::uint8_t RandCode,
                       std::string_view NoClient) {
    std::string text(StrForCoding.substr(0, kAlphaMax));
    if (RandCode == 0 || IsModelClientNumber(NoClient)) {
        return text;
    }
    for (char& ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        ch = static_cast<char>(Scramble(c, RandCode));
    }
    return text;
}

std::string DecoderAlpha(std::string_view StrForDecoding, std::uint8_t RandCode,
                         std::string_view NoClient) {
    std::string text(StrForDecoding.substr(0, kAlphaMax));
    if (RandCode == 0 || IsModelClientNumber(NoClient)) {
        return text;
    }
    for (char& ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        ch = static_cast<char>(static_cast<unsigned char>(c - RandCode) ^ RandCode);
    }
    return text;
}

std::string EncryptDecryptPswd(std::string_view MotPasse) {
    std::string out(MotPasse);
    for (char& ch : out) {
        ch = static_cast<char>(static_cast<unsigned char>(ch) ^ kPasswordMask);
    }
    return out;
}

std::uint8_t Rand(std::uint8_t previous) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // A small generator seeded by the clock: the code needs no more than a draw that differs
    // from one save to the next.
    std::minstd_rand gen(static_cast<std::minstd_rand::result_type>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    for (;;) {
        const auto code =
            static_cast<std::uint8_t>(std::uniform_int_distribution<int>(1, 255)(gen));
        if (code != previous && ScramblesEveryLetterAndDigit(code)) {
            return code;
        }
    }
}

} // namespace qv97::store
