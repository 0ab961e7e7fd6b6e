/** @file find_row.h The row of a constant table whose key column holds a value: the one look-up
 * every table of the rules is read by. */
#pragma once

#include <span>

namespace qv97::conversion {

/// The first row of the table whose column holds the value, or null when no row does.
template <typename Row, typename Column>
constexpr const Row* FindRow(std::span<const Row> table, Column Row::*column, int value) {
    for (const Row& row : table) {
        if (row.*column == value) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace qv97::conversion
