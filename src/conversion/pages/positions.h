/** @file positions.h The position tables of the page rules that close up rows: for each row of
 * a page, the field (or text) numbers of its columns. */
#pragma once

#include "conversion/context/vocabulary.h"
#include "model/client_model.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace qv97::conversion {

/// One row of a position table: the page's field (or text) numbers of the row's columns,
/// numbered from 1 as the rules name them (row[1] is column 1).
template <int Columns>
struct PositionRow {
    std::array<std::int16_t, Columns> columns;

    static constexpr int kColumns = Columns;
    constexpr std::int16_t operator[](int column) const {
        return columns[static_cast<std::size_t>(column - 1)];
    }
};

// clang-format off

// Rows of the statement pages closed up by both Form023 and Form047.
// PosA columns: {1 kept, 2 receives column 4, 3 kept unless 1, 6 or 7, 4 amount (trigger)}.
inline constexpr PositionRow<4> PosA[] = {
    {{115, 116, 121, 124}},
    {{125, 126, 131, 134}},
    {{135, 136, 141, 144}},
    {{145, 146, 151, 154}},
    {{155, 156, 161, 164}},
    {{165, 166, 171, 174}},
    {{175, 176, 181, 184}},
    {{221, 222, 227, 230}},
    {{231, 232, 237, 240}},
    {{241, 242, 247, 250}},
    {{251, 252, 257, 260}},
};
// PosB columns: {1 kept, 2 kept, 3 receives column 5, 4 kept unless 1, 6 or 7, 5 amount (trigger)}.
inline constexpr PositionRow<5> PosB[] = {
    {{313, 314, 315, 319, 322}},
    {{323, 324, 325, 329, 332}},
    {{333, 334, 335, 339, 342}},
};

// PosC of Form023 columns: {1 field kept, 2 text kept, 3 text kept, 4 field not carried (a row
// is kept when it is 0), 5 field kept}.
inline constexpr PositionRow<5> PosCForm023[] = {
    {{ 96, 40, 41,  95,  97}},
    {{101, 42, 43, 100, 102}},
    {{106, 44, 45, 105, 107}},
    {{111, 46, 47, 110, 112}},
    {{262, 48, 49, 261, 263}},
    {{267, 50, 51, 266, 268}},
    {{272, 52, 53, 271, 273}},
    {{277, 54, 55, 276, 278}},
    {{282, 56, 57, 281, 283}},
    {{287, 58, 59, 286, 288}},
    {{292, 60, 61, 291, 293}},
};
// PosC of Form047 columns: {1 receives column 3, 2 kept unless 1, 6 or 7, 3 amount (trigger)}.
inline constexpr PositionRow<3> PosCForm047[] = {
    {{190, 191, 73}},
    {{200, 201, 83}},
    {{210, 211, 93}},
};

// The five rows of a form-44 page. Last year's row r: {first field, amount (trigger), code}.
inline constexpr PositionRow<3> RowsForm044[] = {
    {{28, 37, 88}},
    {{38, 47, 89}},
    {{48, 57, 90}},
    {{58, 67, 91}},
    {{68, 77, 92}},
};
// Pos: this year's row i of a form-44 page: {first field, amount, code}.
inline constexpr PositionRow<3> Pos[] = {
    {{28, 29, 88}},
    {{38, 39, 89}},
    {{48, 49, 90}},
    {{58, 59, 91}},
    {{68, 69, 92}},
};

// Position: the five rows of a page of forms 106 and 63. Columns: {1 text, 2-4 kept, 5 receives
// itself plus column 6, 6 added to column 5, 7 (a row is kept when 7, 10 and 14 are 0), 8-9 kept,
// 10 (trigger), 11 kept, 12 receives itself plus column 13, 13 added to column 12, 14 (trigger)}.
inline constexpr PositionRow<14> Position[] = {
    {{1, 80, 18, 38, 23, 28, 85, 44, 64, 90, 54, 59, 69,  95}},
    {{2, 81, 19, 39, 24, 29, 86, 45, 65, 91, 55, 60, 70,  96}},
    {{3, 82, 20, 40, 25, 30, 87, 46, 66, 92, 56, 61, 71,  97}},
    {{4, 83, 21, 41, 26, 31, 88, 47, 67, 93, 57, 62, 72,  98}},
    {{5, 84, 22, 42, 27, 32, 89, 48, 68, 94, 58, 63, 73,  99}},
};

// clang-format on

static_assert(std::size(PosA) == 11 && std::size(PosB) == 3);
static_assert(std::size(PosCForm023) == 11 && std::size(PosCForm047) == 3);
static_assert(std::size(RowsForm044) == 5 && std::size(Pos) == 5 && std::size(Position) == 5);

namespace positions_check {
template <int Columns, std::size_t Rows>
constexpr bool AllFields(const PositionRow<Columns> (&table)[Rows]) {
    for (const auto& row : table) {
        for (const std::int16_t field : row.columns) {
            if (field < 1 || field > kPageNumeric) {
                return false;
            }
        }
    }
    return true;
}
constexpr bool PosCForm023InRange() {
    for (const auto& row : PosCForm023) {
        for (const int c : {1, 4, 5}) {
            if (row[c] < 1 || row[c] > kPageNumeric) {
                return false;
            }
        }
        for (const int c : {2, 3}) {
            if (row[c] < 1 || row[c] > kPageAlpha) {
                return false;
            }
        }
    }
    return true;
}
// The rows of form 44 and of Position follow the steps of ten and one fields a row.
constexpr bool Form044RowsStep() {
    for (int r = 1; r <= 5; ++r) {
        const auto& old = RowsForm044[r - 1];
        const auto& now = Pos[r - 1];
        if (old[1] != 28 + 10 * (r - 1) || old[2] != 37 + 10 * (r - 1) || old[3] != 87 + r ||
            now[1] != 28 + 10 * (r - 1) || now[2] != 29 + 10 * (r - 1) || now[3] != 87 + r) {
            return false;
        }
    }
    return true;
}
constexpr bool PositionRowsStep() {
    constexpr std::array<int, 13> kBase = {79, 17, 37, 22, 27, 84, 43, 63, 89, 53, 58, 68, 94};
    for (int r = 1; r <= 5; ++r) {
        const auto& row = Position[r - 1];
        if (row[1] != r) {
            return false;
        }
        for (int c = 2; c <= 14; ++c) {
            if (row[c] != kBase[static_cast<std::size_t>(c - 2)] + r) {
                return false;
            }
        }
    }
    return true;
}
} // namespace positions_check

static_assert(positions_check::AllFields(PosA) && positions_check::AllFields(PosB));
static_assert(positions_check::AllFields(PosCForm047) && positions_check::AllFields(Pos));
static_assert(positions_check::AllFields(RowsForm044) && positions_check::AllFields(Position));
static_assert(positions_check::PosCForm023InRange());
static_assert(positions_check::Form044RowsStep());
static_assert(positions_check::PositionRowsStep());

} // namespace qv97::conversion
