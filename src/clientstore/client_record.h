/** @file client_record.h The 506-byte record of a client file and a bounds-checked cursor over
 * its entries. */
#pragma once

#include "model/values.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qv97 {

inline constexpr std::size_t kRecordSize = 506;
inline constexpr std::size_t kBodySize = 504;
inline constexpr int kNumEntries = 63;   ///< entries of a numeric body (pos + 6-byte real)
inline constexpr int kAlphaEntries = 14; ///< entries of a text body (pos + string[32])
inline constexpr std::size_t kNumEntrySize = 8;
inline constexpr std::size_t kAlphaEntrySize = 35;
inline constexpr std::size_t kNoteChunk = 495; ///< bytes of a note file in one 'T' record

/// Markers of the table and multipage streams (the `pos` of an entry).
namespace marker {
inline constexpr std::int16_t kPerson = 32767;   ///< tables: person; pages: form
inline constexpr std::int16_t kOverride = 32766; ///< tables: overrides follow; pages: page number
inline constexpr std::int16_t kAltQ = 32765;     ///< tables: Alt-Q selection; pages: person
inline constexpr std::int16_t kPageOverride = 32764;
inline constexpr std::string_view kFormText = "~~~";
inline constexpr std::string_view kPageText = "~~~~";
inline constexpr std::string_view kPersonText = "~~~~~";
} // namespace marker

/// Stands in a text record for an explicitly stored empty value.
inline constexpr std::string_view TransNull = "VIDE (TRANSFERT)";

/// One record of a client file: its kind, a second byte written 0, and a 504-byte body whose
/// layout depends on the kind. The body is kept as bytes; the accessors read and write it
/// little-endian and never step outside it.
struct FicClient {
    char typ = 0;
    std::uint8_t TypRecord = 0;
    std::array<std::uint8_t, kBodySize> body{};

    // Numeric entries k = 1..63: pos at body offset 8(k-1), valeur at +2.
    [[nodiscard]] std::int16_t NumPos(int k) const { return ReadInt16LE(NumOffset(k)); }
    [[nodiscard]] Real48 NumValeur(int k) const {
        Real48 r;
        std::memcpy(r.bytes.data(), &body[NumOffset(k) + 2], 6);
        return r;
    }
    void SetNum(int k, std::int16_t pos, const Real48& valeur) {
        WriteInt16LE(NumOffset(k), pos);
        std::memcpy(&body[NumOffset(k) + 2], valeur.bytes.data(), 6);
    }

    // Text entries k = 1..14: pos at body offset 35(k-1), valeur (string[32]) at +2.
    [[nodiscard]] std::int16_t AlpPos(int k) const { return ReadInt16LE(AlpOffset(k)); }
    [[nodiscard]] TypAlpha AlpValeur(int k) const {
        TypAlpha s;
        std::memcpy(&s, &body[AlpOffset(k) + 2], sizeof(TypAlpha));
        return s;
    }
    void SetAlp(int k, std::int16_t pos, const TypAlpha& valeur) {
        WriteInt16LE(AlpOffset(k), pos);
        std::memcpy(&body[AlpOffset(k) + 2], &valeur, sizeof(TypAlpha));
    }

    /// Raw access to the body at a record offset (2..505), for the first and note records.
    [[nodiscard]] const std::uint8_t* At(std::size_t recordOffset) const {
        return &body[recordOffset - 2];
    }
    std::uint8_t* At(std::size_t recordOffset) { return &body[recordOffset - 2]; }

    [[nodiscard]] std::int16_t ReadInt16LE(std::size_t bodyOffset) const {
        return static_cast<std::int16_t>(
            static_cast<std::uint16_t>(body[bodyOffset] | (body[bodyOffset + 1] << 8)));
    }
    void WriteInt16LE(std::size_t bodyOffset, std::int16_t value) {
        const auto bits = static_cast<std::uint16_t>(value);
        body[bodyOffset] = static_cast<std::uint8_t>(bits & 0xFF);
        body[bodyOffset + 1] = static_cast<std::uint8_t>(bits >> 8);
    }

    static std::size_t NumOffset(int k) {
        return kNumEntrySize * static_cast<std::size_t>(Clamp(k, kNumEntries) - 1);
    }
    static std::size_t AlpOffset(int k) {
        return kAlphaEntrySize * static_cast<std::size_t>(Clamp(k, kAlphaEntries) - 1);
    }

private:
    static int Clamp(int k, int count) { return k < 1 ? 1 : (k > count ? count : k); }
};
static_assert(sizeof(FicClient) == kRecordSize && alignof(FicClient) == 1);
static_assert(offsetof(FicClient, body) == 2);
static_assert(kNumEntries * kNumEntrySize <= kBodySize);
static_assert(kAlphaEntries * kAlphaEntrySize == 490); // offsets 492..505 stay zero

/// Offsets of the first record (kind '1'), from the start of the record.
namespace first {
inline constexpr std::size_t NoClient = 2;     ///< string[9]
inline constexpr std::size_t NomCt = 12;       ///< string[16]
inline constexpr std::size_t PrenomCt = 29;    ///< string[16]
inline constexpr std::size_t NomCj = 46;       ///< string[16]
inline constexpr std::size_t PrenomCj = 63;    ///< string[16]
inline constexpr std::size_t Tel = 80;         ///< string[14]
inline constexpr std::size_t ImprimeConj = 95; ///< boolean
inline constexpr std::size_t TraiteConj = 96;  ///< boolean
inline constexpr std::size_t MotPasse = 97;    ///< string[9], scrambled
inline constexpr std::size_t TabInput = 107;   ///< 255 bytes of packed form flags; form f at 106+f
inline constexpr std::size_t Converti = 362;   ///< boolean
inline constexpr std::size_t Version = 363;    ///< string[6]
inline constexpr std::size_t Send = 370;       ///< byte
inline constexpr std::size_t SoftWare = 371;   ///< char: product code
inline constexpr std::size_t RandCode = 372;   ///< byte
inline constexpr std::size_t AlreadyImp = 373; ///< boolean
inline constexpr std::size_t EFilingCj = 374;
inline constexpr std::size_t EFilingSp = 375;
inline constexpr std::size_t EFilingCjQc = 376;
inline constexpr std::size_t EFilingSpQc = 377;
inline constexpr std::size_t Statut = 378;         ///< byte
inline constexpr std::size_t PtrInterview = 379;   ///< 2 bytes
inline constexpr std::size_t Efile = 381;          ///< string[14]
inline constexpr std::size_t DateImpression = 396; ///< LongInt
inline constexpr std::size_t NasCj = 400;          ///< string[9]
inline constexpr std::size_t NasSp = 410;          ///< string[9]
inline constexpr std::size_t End = 420;            ///< 86 zero bytes follow
static_assert(End - NoClient == 418);              // the FirstRecord body
} // namespace first

/// Offsets of a note record (kind 'T').
namespace note {
inline constexpr std::size_t FileName = 2; ///< string[8]
inline constexpr std::size_t Tab = 11;     ///< 495 bytes of the note file, padded with blanks
static_assert(Tab + kNoteChunk == kRecordSize);
} // namespace note

} // namespace qv97
