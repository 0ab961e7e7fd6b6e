/** @file tab101.h The federal fields a surviving person inherits when the other person of the
 * couple died last year: the shares that become whole and the amounts that lapse. */
#pragma once

#include "conversion/context/vocabulary.h"
#include "model/client_model.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace qv97::conversion {

/// One row: six federal numeric field numbers of one property held by the couple.
using TypTab101Row = std::array<std::uint16_t, 6>;

inline constexpr std::size_t kTab101Rows = 10;

/// What the survivor's field of each column becomes when either person had a value there:
/// columns 1, 2 and 5 are shares that become 100, columns 3, 4 and 6 amounts that become 0.
inline constexpr std::array<int, 6> kTab101Inherited = {100, 100, 0, 0, 100, 0};

// Columns: 1 (-> 100), 2 (-> 100), 3 (-> 0), 4 (-> 0), 5 (-> 100), 6 (-> 0).
// clang-format off
inline constexpr TypTab101Row Tab101[] = {
    {2708, 2707, 2709, 3008, 2258, 2263},
    {2719, 2718, 2720, 3015, 2266, 2305},
    {2730, 2729, 2731, 3022, 2389, 2408},
    {2741, 2740, 2742, 3029, 2423, 2503},
    {2752, 2751, 2753, 3036, 2262, 2264},
    {2763, 2762, 2764, 3043, 2279, 2328},
    {2774, 2773, 2775, 3050, 2390, 2414},
    {2785, 2784, 2786, 3057, 2622, 2624},
    {2796, 2795, 2797, 3064, 2628, 2629},
    {2807, 2806, 2808, 3071, 2630, 2485},
};
// clang-format on

static_assert(std::size(Tab101) == kTab101Rows);

constexpr bool Tab101FieldsInRange() {
    for (const TypTab101Row& row : Tab101) {
        for (const std::uint16_t field : row) {
            if (field < 1 || field > kNumericFields) {
                return false;
            }
        }
    }
    return true;
}
static_assert(Tab101FieldsInRange());

} // namespace qv97::conversion
