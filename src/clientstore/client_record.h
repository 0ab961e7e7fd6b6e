/** @file client_record.h The 506-byte record of a client file: its kinds, the markers of its
 * entry streams, and the reading and writing of its fields by the layouts, which cannot step
 * outside the record. */
#pragma once

#include "clientstore/record_layout.h"
#include "clientstore/vocabulary.h"
#include "model/values.h"
#include "platform/little_endian.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

namespace qv97::store {

/// Record kinds of a client file.
namespace kind {
inline constexpr char kFirst = '1';
inline constexpr char kNumT1 = 'A';
inline constexpr char kNumTp1 = 'B';
inline constexpr char kAlpT1 = 'E';
inline constexpr char kAlpTp1 = 'F';
inline constexpr char kPageNumT1 = 'I';
inline constexpr char kPageAlpT1 = 'J';
inline constexpr char kPageNumTp1 = 'K';
inline constexpr char kPageAlpTp1 = 'L';
inline constexpr char kPageNumCommon = 'M';
inline constexpr char kPageAlpCommon = 'N';
inline constexpr char kNote = 'T';
/// Every kind a client file may hold.
inline constexpr std::string_view kAll = "1ABEFIJKLMNT";
} // namespace kind

/// Markers of the table streams ('A', 'B' and, for the person, 'E', 'F'): the `pos` of an entry
/// that is not a field.
namespace table_marker {
inline constexpr std::int16_t kPerson = 32767;    ///< the values that follow are that person's
inline constexpr std::int16_t kOverrides = 32766; ///< override codes follow; its value is 0.001
inline constexpr std::int16_t kSelection = 32765; ///< one Alt-Q selection, of that person
inline constexpr double kOverridesValue = 0.001;
} // namespace table_marker

/// The page override slots a client file may name: 1 to 459 (the reader takes no other).
inline constexpr int kMaxPageOverrideSlot = 459;

/// Markers of the page streams ('I' to 'N'). In the numeric stream the marker is the `pos` and
/// the value its number; in the text stream the number is the `pos` and the text the marker.
namespace page_marker {
inline constexpr std::int16_t kForm = 32767;      ///< the pages that follow are of that form
inline constexpr std::int16_t kPage = 32766;      ///< the data that follow are of that page
inline constexpr std::int16_t kPerson = 32765;    ///< the forms that follow are that person's
inline constexpr std::int16_t kOverrides = 32764; ///< page overrides follow; its value is 99
inline constexpr std::int32_t kOverridesValue = 99;
inline constexpr std::string_view kFormText = "~~~";
inline constexpr std::string_view kPageText = "~~~~";
inline constexpr std::string_view kPersonText = "~~~~~";
} // namespace page_marker

/// Stands in a text record for an explicitly stored empty value.
inline constexpr std::string_view TransNull = "VIDE (TRANSFERT)";

/// One record of a client file: its kind, a second byte written 0, and a 504-byte body laid out
/// by its kind. The body is kept as bytes; everything reads and writes it through the layouts,
/// whose offsets are checked when they are compiled.
struct FicClient {
    char typ = 0;
    std::uint8_t TypRecord = 0;
    std::array<std::uint8_t, kBodySize> body{};

    /// Entry k (1..63) of a numeric body. An entry number outside the body reads as an empty
    /// entry (pos 0, value 0), which ends any list of entries.
    [[nodiscard]] NumEntry Num(int k) const { return {NumPos(k), NumValeur(k)}; }
    [[nodiscard]] std::int16_t NumPos(int k) const;
    [[nodiscard]] Real48 NumValeur(int k) const;
    /// Stores entry k (1..63) of a numeric body; false, and nothing written, for an entry number
    /// outside the body.
    bool SetNum(int k, std::int16_t pos, const Real48& valeur);

    /// Entry k (1..14) of a text body, as Num.
    [[nodiscard]] AlpEntry Alp(int k) const { return {AlpPos(k), AlpValeur(k)}; }
    [[nodiscard]] std::int16_t AlpPos(int k) const;
    [[nodiscard]] TypAlpha AlpValeur(int k) const;
    /// Stores entry k (1..14) of a text body, as SetNum.
    bool SetAlp(int k, std::int16_t pos, const TypAlpha& valeur);
};

// clang-format off
/// What every record starts with. Columns: field, offset, width, encoding, member.
inline constexpr std::array<FieldRow<FicClient, char, std::uint8_t, std::array<std::uint8_t, kBodySize>>, 3>
    kRecordHeaderLayout = {{
    {"typ",              0,   1, Encoding::Char,      &FicClient::typ},
    {"TypRecord",        1,   1, Encoding::Byte,      &FicClient::TypRecord},
    {"body",             2, 504, Encoding::Bytes,     &FicClient::body},
}};
// clang-format on
static_assert(CoversInOrder(kRecordHeaderLayout, 0, kRecordSize));
static_assert(sizeof(FicClient) == kRecordSize && alignof(FicClient) == 1);
static_assert(offsetof(FicClient, TypRecord) == kRecordHeaderLayout[1].offset);
static_assert(offsetof(FicClient, body) == kRecordHeaderLayout[2].offset);
static_assert(kBodyOffset == kRecordHeaderLayout[2].offset);

// ---------------------------------------------------------------------------------------------
// Fields in and out of bytes, by the encodings of the layouts. The widths are fixed in the span
// types, so a value can only be read from or written to bytes of its own width.

namespace record_codec {

template <std::size_t Width, std::size_t N>
void Decode(std::span<const std::uint8_t, Width> bytes, PString<N>& value) {
    static_assert(Width == N + 1);
    value.len = bytes[0]; // kept as stored: a length past N reads as N
    std::copy(bytes.begin() + 1, bytes.end(), value.chars.begin());
}
template <std::size_t Width, std::size_t N>
void Encode(std::span<std::uint8_t, Width> bytes, const PString<N>& value) {
    static_assert(Width == N + 1);
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    bytes[0] = static_cast<std::uint8_t>(value.size());
    const std::string_view text = value.view();
    std::copy(text.begin(), text.end(), bytes.begin() + 1);
}

inline void Decode(std::span<const std::uint8_t, 1> bytes, bool& value) {
    value = bytes[0] != 0;
}
inline void Encode(std::span<std::uint8_t, 1> bytes, bool value) {
    bytes[0] = value ? 1 : 0;
}

template <platform::StoredInteger T>
void Decode(std::span<const std::uint8_t, sizeof(T)> bytes, T& value) {
    value = platform::ReadLE<T>(bytes);
}
template <platform::StoredInteger T>
void Encode(std::span<std::uint8_t, sizeof(T)> bytes, T value) {
    platform::WriteLE(bytes, value);
}

inline void Decode(std::span<const std::uint8_t, sizeof(Real48)> bytes, Real48& value) {
    std::copy(bytes.begin(), bytes.end(), value.bytes.begin());
}
inline void Encode(std::span<std::uint8_t, sizeof(Real48)> bytes, const Real48& value) {
    std::copy(value.bytes.begin(), value.bytes.end(), bytes.begin());
}

template <std::size_t N>
void Decode(std::span<const std::uint8_t, N> bytes, std::array<std::uint8_t, N>& value) {
    std::copy(bytes.begin(), bytes.end(), value.begin());
}
template <std::size_t N>
void Encode(std::span<std::uint8_t, N> bytes, const std::array<std::uint8_t, N>& value) {
    std::copy(value.begin(), value.end(), bytes.begin());
}

/// Row I of the layout, whose first byte lies at offset `Base` of the layout, between `bytes`
/// and the member of `record`. Rows without a member are passed over.
template <const auto& Layout, std::size_t Base, std::size_t I, typename Bytes, typename Record>
void Row(Bytes bytes, Record& record) {
    constexpr auto& row = Layout[I];
    constexpr std::size_t alternative = row.member.index();
    if constexpr (alternative != 0) {
        constexpr auto member = std::get<alternative>(row.member);
        const auto field = bytes.template subspan<row.offset - Base, row.width>();
        if constexpr (std::is_const_v<typename Bytes::element_type>) {
            Decode(field, record.*member);
        } else {
            Encode(field, record.*member);
        }
    }
}

/// Every row of the layout, in its order.
template <const auto& Layout, std::size_t Base, typename Bytes, typename Record, std::size_t... I>
void Rows(Bytes bytes, Record& record, std::index_sequence<I...> /*rows*/) {
    (Row<Layout, Base, I>(bytes, record), ...);
}

} // namespace record_codec

/// Reads every field of a layout from `bytes` (the record, body or entry the layout describes,
/// whose first byte is offset Base of the layout) into `record`.
template <const auto& Layout, std::size_t Base, std::size_t Extent, typename Record>
void DecodeFields(std::span<const std::uint8_t, Extent> bytes, Record& record) {
    record_codec::Rows<Layout, Base>(bytes, record, std::make_index_sequence<Layout.size()>{});
}

/// Writes every field of a layout from `record` into `bytes`; bytes of no field keep their value.
template <const auto& Layout, std::size_t Base, std::size_t Extent, typename Record>
void EncodeFields(std::span<std::uint8_t, Extent> bytes, const Record& record) {
    record_codec::Rows<Layout, Base>(bytes, record, std::make_index_sequence<Layout.size()>{});
}

// ---------------------------------------------------------------------------------------------
// Entries

namespace record_codec {

/// Where the entries of a numeric and of a text body start, from the start of the body.
inline constexpr std::size_t kNumEntriesAt = Field<kNumBodyLayout>("entries").offset - kBodyOffset;
inline constexpr std::size_t kAlpEntriesAt = Field<kAlpBodyLayout>("entries").offset - kBodyOffset;

/// The bytes of entry k (1..count) of a body whose entries of Size bytes start at `first`; k is
/// checked by the caller.
template <std::size_t Size, typename Byte>
std::span<Byte, Size> EntryBytes(std::span<Byte, kBodySize> body, std::size_t first, int k) {
    return std::span<Byte, Size>(body.data() + first + Size * static_cast<std::size_t>(k - 1),
                                 Size);
}

/// Field I of entry k of `Count` entries of `Size` bytes, laid out by `Layout`, that start at
/// `first` of the body; outside them the field reads as empty (0, or an empty text). The fields
/// are read one by one, and always inline: the readers take each on its own, thousands of times a
/// load, and a 6-byte real handed back from a call is put together again byte by byte.
template <const auto& Layout, std::size_t I, std::size_t Size, int Count>
[[gnu::always_inline]] inline auto ReadEntryField(const std::array<std::uint8_t, kBodySize>& body,
                                                  std::size_t first, int k) {
    constexpr auto& row = Layout[I];
    constexpr auto member = std::get<row.member.index()>(row.member);
    typename layout_check::MemberType<std::remove_const_t<decltype(member)>>::type value{};
    if (k >= 1 && k <= Count) {
        Decode(
            EntryBytes<Size>(std::span(body), first, k).template subspan<row.offset, row.width>(),
            value);
    }
    return value;
}

/// Stores entry k of `Count` entries as ReadEntryField reads its fields; false, and nothing
/// written, outside them.
template <const auto& Layout, std::size_t Size, int Count, typename Entry>
bool WriteEntry(std::array<std::uint8_t, kBodySize>& body, std::size_t first, int k,
                const Entry& entry) {
    if (k < 1 || k > Count) {
        return false;
    }
    EncodeFields<Layout, 0>(EntryBytes<Size>(std::span(body), first, k), entry);
    return true;
}

} // namespace record_codec

inline std::int16_t FicClient::NumPos(int k) const {
    return record_codec::ReadEntryField<kNumEntryLayout, 0, kNumEntrySize, kNumEntries>(
        body, record_codec::kNumEntriesAt, k);
}
inline Real48 FicClient::NumValeur(int k) const {
    return record_codec::ReadEntryField<kNumEntryLayout, 1, kNumEntrySize, kNumEntries>(
        body, record_codec::kNumEntriesAt, k);
}
inline bool FicClient::SetNum(int k, std::int16_t pos, const Real48& valeur) {
    return record_codec::WriteEntry<kNumEntryLayout, kNumEntrySize, kNumEntries>(
        body, record_codec::kNumEntriesAt, k, NumEntry{pos, valeur});
}

inline std::int16_t FicClient::AlpPos(int k) const {
    return record_codec::ReadEntryField<kAlpEntryLayout, 0, kAlphaEntrySize, kAlphaEntries>(
        body, record_codec::kAlpEntriesAt, k);
}
inline TypAlpha FicClient::AlpValeur(int k) const {
    return record_codec::ReadEntryField<kAlpEntryLayout, 1, kAlphaEntrySize, kAlphaEntries>(
        body, record_codec::kAlpEntriesAt, k);
}
inline bool FicClient::SetAlp(int k, std::int16_t pos, const TypAlpha& valeur) {
    return record_codec::WriteEntry<kAlpEntryLayout, kAlphaEntrySize, kAlphaEntries>(
        body, record_codec::kAlpEntriesAt, k, AlpEntry{pos, valeur});
}

// ---------------------------------------------------------------------------------------------
// Whole records

/// The fields of a record whose body `Layout` describes.
template <const auto& Layout, typename Record>
Record DecodeRecord(const FicClient& record) {
    Record fields{};
    DecodeFields<Layout, kBodyOffset>(std::span(record.body), fields);
    return fields;
}

/// A record of that kind holding the fields; the bytes of no field are 0.
template <const auto& Layout, typename Record>
FicClient EncodeRecord(char kind, const Record& fields) {
    FicClient record;
    record.typ = kind;
    EncodeFields<Layout, kBodyOffset>(std::span(record.body), fields);
    return record;
}

/// The fields of a first record (booleans: any byte other than 0 is true).
inline FirstRecord ReadFirstRecord(const FicClient& record) {
    return DecodeRecord<kFirstRecordLayout, FirstRecord>(record);
}
/// A first record (kind '1') holding these fields; every byte past a string's length is 0.
inline FicClient WriteFirstRecord(const FirstRecord& first) {
    return EncodeRecord<kFirstRecordLayout>(kind::kFirst, first);
}

/// The fields of a note record.
inline NoteRecord ReadNoteRecord(const FicClient& record) {
    return DecodeRecord<kNoteRecordLayout, NoteRecord>(record);
}
/// A note record (kind 'T') holding these fields.
inline FicClient WriteNoteRecord(const NoteRecord& note) {
    return EncodeRecord<kNoteRecordLayout>(kind::kNote, note);
}

/// The bytes of a field of a record, where its layout row places it. A row that does not lie in
/// the body (which the layouts above never do) gives no bytes.
template <typename Row>
std::span<std::uint8_t> FieldBytes(FicClient& record, const Row& row) {
    if (row.offset < kBodyOffset || row.offset - kBodyOffset > kBodySize ||
        row.width > kBodySize - (row.offset - kBodyOffset)) {
        return {};
    }
    return std::span(record.body).subspan(row.offset - kBodyOffset, row.width);
}

} // namespace qv97::store
