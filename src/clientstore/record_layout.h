/** @file record_layout.h The layout of each record of a client file: for the first record, the
 * table records, their entries and the note records one table of fields (name, offset, width,
 * encoding, member), unused bytes named as a row, every table checked when it is compiled to
 * cover its bytes in order without gap or overlap. */
#pragma once

#include "clientstore/vocabulary.h"
#include "model/values.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <variant>

namespace qv97::store {

inline constexpr std::size_t kRecordSize = 506;
/// Every record starts with its kind byte and a second byte; the body follows.
inline constexpr std::size_t kBodyOffset = 2;
inline constexpr std::size_t kBodySize = kRecordSize - kBodyOffset;

/// How the bytes of a field hold its value. Numbers are little-endian.
enum class Encoding : std::uint8_t {
    Char,      ///< one character
    Byte,      ///< 8-bit unsigned
    Boolean,   ///< one byte, 0 = false; any other byte reads as true, true is written 1
    Integer,   ///< 16-bit signed
    Word,      ///< 16-bit unsigned
    LongInt,   ///< 32-bit signed
    Real,      ///< 6-byte real
    String,    ///< string[n]: a length byte and n characters, the bytes past the length 0
    Password,  ///< string[9] holding the scrambled password
    FormFlags, ///< one byte per form 1..255, a bit per flag table and person
    Bytes,     ///< bytes kept as they are
    Entries,   ///< the entries of a table or page record, laid out by their own table
    Unused,    ///< 0 in every record written, never read
};

/// One row of a layout: a field of the record (or of an entry) and the member of Record that holds
/// it in memory. Unused bytes and the entries of a body have no member.
template <typename Record, typename... Members>
struct FieldRow {
    std::string_view name;
    std::size_t offset; ///< from the start of the record (of the entry, in an entry layout)
    std::size_t width;  ///< bytes in the file
    Encoding encoding;
    std::variant<std::monostate, Members Record::*...> member;
};

// ---------------------------------------------------------------------------------------------
// The records as held in memory

/// The fields of the first record (kind '1') as they are stored: strings as held in memory, the
/// password scrambled, the form flags packed (bit 0 TabInput[1], bit 1 TabInput[2], bit 2
/// TabF9[1], bit 3 TabF9[2], bit 4 TabInputTp1[1], bit 5 TabInputTp1[2], bit 6 TabF9Tp1[1], bit 7
/// TabF9Tp1[2]; byte f-1 for form f).
struct FirstRecord {
    PString<9> NoClient;
    PString<16> NomCt;        ///< taxpayer's last name
    PString<16> PrenomCt;     ///< taxpayer's first name
    PString<16> NomCj;        ///< spouse's last name
    PString<16> PrenomCj;     ///< spouse's first name
    PString<14> Tel;          ///< "(514) 555-1234", or 14 blanks
    bool ImprimeConj = false; ///< print the spouse's return too
    bool TraiteConj = false;  ///< the spouse is prepared with the taxpayer
    PString<9> MotPasse;      ///< the password, scrambled
    std::array<std::uint8_t, 255> TabInput{};
    bool Converti = false; ///< the file came out of a carry-forward conversion
    PString<6> Version;
    std::uint8_t Send = 0;
    char SoftWare = 0; ///< product code of the program that wrote the file
    std::uint8_t RandCode = 0;
    bool AlreadyImp = false; ///< already printed
    bool EFilingCj = false;
    bool EFilingSp = false;
    bool EFilingCjQc = false;
    bool EFilingSpQc = false;
    std::uint8_t Statut = 0;
    std::uint16_t PtrInterview = 0;
    PString<14> Efile; ///< electronic-filing status
    std::int32_t DateImpression = 0;
    PString<9> NasCj; ///< taxpayer's social insurance number, right-aligned
    PString<9> NasSp; ///< spouse's social insurance number, right-aligned
};

/// One entry of a numeric table or page record: a field, slot or marker and its value.
struct NumEntry {
    std::int16_t pos = 0;
    Real48 valeur{};
};

/// One entry of a text table or page record.
struct AlpEntry {
    std::int16_t pos = 0;
    TypAlpha valeur{};
};

inline constexpr std::size_t kNoteChunk = 495; ///< bytes of a note file in one 'T' record

/// A note record (kind 'T'): one chunk of a note file of the client.
struct NoteRecord {
    PString<8> FileName; ///< the first eight characters of the note file's name
    std::array<std::uint8_t, kNoteChunk> Tab{}; ///< the chunk, padded with blanks
};

// ---------------------------------------------------------------------------------------------
// The layouts

using FirstRecordRow =
    FieldRow<FirstRecord, PString<9>, PString<16>, PString<14>, PString<6>, bool, char,
             std::uint8_t, std::uint16_t, std::int32_t, std::array<std::uint8_t, 255>>;
using NumEntryRow = FieldRow<NumEntry, std::int16_t, Real48>;
using AlpEntryRow = FieldRow<AlpEntry, std::int16_t, TypAlpha>;
using NoteRecordRow = FieldRow<NoteRecord, PString<8>, std::array<std::uint8_t, kNoteChunk>>;
/// A row of a table body: the entries, reached through their own layout, and unused bytes.
using BodyRow = FieldRow<std::monostate>;

// clang-format off
/// The first record (kind '1'). Columns: field, offset in the record, width, encoding, member.
inline constexpr std::array<FirstRecordRow, 27> kFirstRecordLayout = {{
    {"NoClient",         2,  10, Encoding::String,    &FirstRecord::NoClient},
    {"NomCt",           12,  17, Encoding::String,    &FirstRecord::NomCt},
    {"PrenomCt",        29,  17, Encoding::String,    &FirstRecord::PrenomCt},
    {"NomCj",           46,  17, Encoding::String,    &FirstRecord::NomCj},
    {"PrenomCj",        63,  17, Encoding::String,    &FirstRecord::PrenomCj},
    {"Tel",             80,  15, Encoding::String,    &FirstRecord::Tel},
    {"ImprimeConj",     95,   1, Encoding::Boolean,   &FirstRecord::ImprimeConj},
    {"TraiteConj",      96,   1, Encoding::Boolean,   &FirstRecord::TraiteConj},
    {"MotPasse",        97,  10, Encoding::Password,  &FirstRecord::MotPasse},
    {"TabInput",       107, 255, Encoding::FormFlags, &FirstRecord::TabInput},
    {"Converti",       362,   1, Encoding::Boolean,   &FirstRecord::Converti},
    {"Version",        363,   7, Encoding::String,    &FirstRecord::Version},
    {"Send",           370,   1, Encoding::Byte,      &FirstRecord::Send},
    {"SoftWare",       371,   1, Encoding::Char,      &FirstRecord::SoftWare},
    {"RandCode",       372,   1, Encoding::Byte,      &FirstRecord::RandCode},
    {"AlreadyImp",     373,   1, Encoding::Boolean,   &FirstRecord::AlreadyImp},
    {"EFilingCj",      374,   1, Encoding::Boolean,   &FirstRecord::EFilingCj},
    {"EFilingSp",      375,   1, Encoding::Boolean,   &FirstRecord::EFilingSp},
    {"EFilingCjQc",    376,   1, Encoding::Boolean,   &FirstRecord::EFilingCjQc},
    {"EFilingSpQc",    377,   1, Encoding::Boolean,   &FirstRecord::EFilingSpQc},
    {"Statut",         378,   1, Encoding::Byte,      &FirstRecord::Statut},
    {"PtrInterview",   379,   2, Encoding::Word,      &FirstRecord::PtrInterview},
    {"Efile",          381,  15, Encoding::String,    &FirstRecord::Efile},
    {"DateImpression", 396,   4, Encoding::LongInt,   &FirstRecord::DateImpression},
    {"NasCj",          400,  10, Encoding::String,    &FirstRecord::NasCj},
    {"NasSp",          410,  10, Encoding::String,    &FirstRecord::NasSp},
    {"unused",         420,  86, Encoding::Unused,    {}},
}};

/// The body of a numeric table or page record ('A', 'B', 'I', 'K', 'M'), then of one of its
/// entries. Columns: field, offset (in the record; in the entry), width, encoding, member.
inline constexpr std::array<BodyRow, 1> kNumBodyLayout = {{
    {"entries",          2, 504, Encoding::Entries,   {}},
}};
inline constexpr std::array<NumEntryRow, 2> kNumEntryLayout = {{
    {"pos",              0,   2, Encoding::Integer,   &NumEntry::pos},
    {"valeur",           2,   6, Encoding::Real,      &NumEntry::valeur},
}};

/// The body of a text table or page record ('E', 'F', 'J', 'L', 'N'), then of one of its entries.
inline constexpr std::array<BodyRow, 2> kAlpBodyLayout = {{
    {"entries",          2, 490, Encoding::Entries,   {}},
    {"unused",         492,  14, Encoding::Unused,    {}},
}};
inline constexpr std::array<AlpEntryRow, 2> kAlpEntryLayout = {{
    {"pos",              0,   2, Encoding::Integer,   &AlpEntry::pos},
    {"valeur",           2,  33, Encoding::String,    &AlpEntry::valeur},
}};

/// A note record ('T').
inline constexpr std::array<NoteRecordRow, 2> kNoteRecordLayout = {{
    {"FileName",         2,   9, Encoding::String,    &NoteRecord::FileName},
    {"Tab",             11, 495, Encoding::Bytes,     &NoteRecord::Tab},
}};
// clang-format on

// ---------------------------------------------------------------------------------------------
// The checks of the layouts

namespace layout_check {

template <typename T>
struct IsPString : std::false_type {};
template <std::size_t N>
struct IsPString<PString<N>> : std::true_type {};

template <typename T>
struct IsByteArray : std::false_type {};
template <std::size_t N>
struct IsByteArray<std::array<std::uint8_t, N>> : std::true_type {};

template <typename Member>
struct MemberType;
template <typename T, typename Record>
struct MemberType<T Record::*> {
    using type = T;
};

/// True when a member of type T holds a field of this encoding and width.
template <typename T>
constexpr bool Holds(Encoding encoding, std::size_t width) {
    using enum Encoding;
    if constexpr (std::is_same_v<T, bool>) {
        return encoding == Boolean && width == 1;
    } else if constexpr (std::is_same_v<T, char>) {
        return encoding == Char && width == 1;
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        return encoding == Byte && width == 1;
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        return encoding == Integer && width == 2;
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        return encoding == Word && width == 2;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return encoding == LongInt && width == 4;
    } else if constexpr (std::is_same_v<T, Real48>) {
        return encoding == Real && width == sizeof(Real48);
    } else if constexpr (IsPString<T>::value) {
        return (encoding == String || encoding == Password) && width == T::capacity + 1;
    } else if constexpr (IsByteArray<T>::value) {
        return (encoding == Bytes || encoding == FormFlags) && width == std::tuple_size_v<T>;
    } else {
        return false;
    }
}

} // namespace layout_check

/// True when the rows lie one after the other from byte `from` to byte `to`, none empty, and each
/// row's member holds its encoding and width; rows without a member are unused bytes or entries.
template <typename Row, std::size_t N>
constexpr bool CoversInOrder(const std::array<Row, N>& rows, std::size_t from, std::size_t to) {
    std::size_t at = from;
    for (const Row& row : rows) {
        const bool fits = std::visit(
            [&row]<typename M>(M) {
                if constexpr (std::is_same_v<M, std::monostate>) {
                    return row.encoding == Encoding::Unused || row.encoding == Encoding::Entries;
                } else {
                    return layout_check::Holds<typename layout_check::MemberType<M>::type>(
                        row.encoding, row.width);
                }
            },
            row.member);
        if (row.offset != at || row.width == 0 || !fits) {
            return false;
        }
        at += row.width;
    }
    return at == to;
}

inline constexpr std::size_t kNumEntrySize = 8;
inline constexpr std::size_t kAlphaEntrySize = 35;
inline constexpr int kNumEntries = 63;   ///< entries of a numeric body
inline constexpr int kAlphaEntries = 14; ///< entries of a text body

static_assert(CoversInOrder(kFirstRecordLayout, kBodyOffset, kRecordSize));
static_assert(CoversInOrder(kNumBodyLayout, kBodyOffset, kRecordSize));
static_assert(CoversInOrder(kNumEntryLayout, 0, kNumEntrySize));
static_assert(CoversInOrder(kAlpBodyLayout, kBodyOffset, kRecordSize));
static_assert(CoversInOrder(kAlpEntryLayout, 0, kAlphaEntrySize));
static_assert(CoversInOrder(kNoteRecordLayout, kBodyOffset, kRecordSize));
static_assert(kNumBodyLayout[0].width == kNumEntries * kNumEntrySize);
static_assert(kAlpBodyLayout[0].width == kAlphaEntries * kAlphaEntrySize);

/// The row of a layout that has this name; a name the layout lacks stops the build.
template <const auto& Layout>
consteval const auto& Field(std::string_view name) {
    for (const auto& row : Layout) {
        if (row.name == name) {
            return row;
        }
    }
    throw "no field of that name in the layout";
}

} // namespace qv97::store
