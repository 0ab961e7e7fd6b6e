/** @file pair_table.h The shape of a conversion pair table: rows of two field numbers, last
 * year's and this year's, in groups closed by a marker row naming the form of the group. */
#pragma once

#include "conversion/context/vocabulary.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qv97::conversion {

/// The two columns of a pair-table row.
enum Dimension : std::size_t {
    TabLastYear = 0,    ///< field number in last year's table, or kMarker
    TabCurrentYear = 1, ///< field number in this year's table, or the form of a marker row
};

/// One row: {TabLastYear, TabCurrentYear}.
using TypPair = std::array<std::int16_t, 2>;

/// TabLastYear of a marker row: the row closes the group of data rows above it, and its
/// TabCurrentYear is the form (1..255) those fields belong to.
inline constexpr std::int16_t kMarker = 9999;

constexpr bool IsMarker(const TypPair& row) {
    return row[TabLastYear] == kMarker;
}

/// What one data row carried: a value at all, and one that marks its form.
struct CarriedValue {
    bool present;
    bool marksForm;
};

/// Walks a pair table group by group, as every transfer through one does. For each data row,
/// `carry(row, index)` (index from 1, marker rows counted) writes the row's value into this
/// year's field and returns whether the value is there (non-zero, non-empty) and marks its form;
/// at each marker row, `mark(form, values)` is called when one of the group's values did.
template <typename Carry, typename Mark>
void TransferByGroups(std::span<const TypPair> table, Carry carry, Mark mark) {
    bool ACalculer = false; // a value of the current group marks its form
    int values = 0;
    int index = 0;
    for (const TypPair& row : table) {
        ++index;
        if (IsMarker(row)) {
            if (ACalculer) {
                mark(row[TabCurrentYear], values);
            }
            ACalculer = false;
            values = 0;
            continue;
        }
        const CarriedValue carried = carry(row, index);
        values += carried.present ? 1 : 0;
        ACalculer = ACalculer || carried.marksForm;
    }
}

/// Number of marker rows of a table.
constexpr std::size_t CountMarkers(std::span<const TypPair> table) {
    std::size_t markers = 0;
    for (const TypPair& row : table) {
        markers += IsMarker(row) ? 1U : 0U;
    }
    return markers;
}

/// A well-formed pair table: it ends with a marker row, every group has at least one data row,
/// data rows name fields 1..maxField in both columns and marker rows forms 1..255.
constexpr bool IsWellFormed(std::span<const TypPair> table, int maxField) {
    if (table.empty() || !IsMarker(table.back())) {
        return false;
    }
    bool groupOpen = false;
    for (const TypPair& row : table) {
        if (IsMarker(row)) {
            if (!groupOpen || row[TabCurrentYear] < 1 || row[TabCurrentYear] > 255) {
                return false;
            }
            groupOpen = false;
        } else {
            for (const std::int16_t field : row) {
                if (field < 1 || field > maxField) {
                    return false;
                }
            }
            groupOpen = true;
        }
    }
    return true;
}

/// A set of 16-bit numbers, for checks that must stay linear when the compiler runs them.
class NumberSet {
public:
    /// Adds n; false when n was already in the set.
    constexpr bool Insert(std::int16_t n) {
        const auto bit = static_cast<std::uint16_t>(n);
        const std::uint64_t mask = std::uint64_t{1} << (bit % 64U);
        std::uint64_t& word = words_[bit / 64U];
        const bool added = (word & mask) == 0;
        word |= mask;
        return added;
    }

private:
    std::array<std::uint64_t, 65536 / 64> words_{};
};

/// No field number occurs twice in either column and no form in two marker rows, so the order
/// of the rows inside a group does not change what a transfer gives.
constexpr bool HasNoRepeats(std::span<const TypPair> table) {
    NumberSet lastYear;
    NumberSet currentYear;
    NumberSet forms;
    for (const TypPair& row : table) {
        const bool fresh = IsMarker(row) ? forms.Insert(row[TabCurrentYear])
                                         : lastYear.Insert(row[TabLastYear]) &&
                                               currentYear.Insert(row[TabCurrentYear]);
        if (!fresh) {
            return false;
        }
    }
    return true;
}

} // namespace qv97::conversion
