/** @file form19_form78_tables.h The rows of last year's forms 19 and 78 (key, statement code,
 * kind and amounts of each property or class) and the rows of this year's form 78 that receive
 * the amounts carried from form 19. */
#pragma once

#include "conversion/context/vocabulary.h"
#include "model/client_model.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv97::conversion::federal {

/// One row of last year's form 19: the fields of its key, statement code, kind, two amounts and
/// the amount carried to next year.
struct Form19Row {
    std::int16_t key;
    std::int16_t code;
    std::int16_t kind;
    std::int16_t amount1;
    std::int16_t amount2;
    std::int16_t carried;
};

// Columns: {key, code, kind, amount1, amount2, carried}: field numbers of last year's form 19.
// clang-format off
inline constexpr Form19Row Pos19[] = {
    {1892, 1893, 1894, 1896, 1897, 1898},
    {1899, 1900, 1901, 1903, 1904, 1905},
    {1906, 1907, 1908, 1910, 1911, 1912},
    {1913, 1914, 1915, 1917, 1918, 1919},
    {1920, 1921, 1922, 1924, 1925, 1926},
    {1927, 1928, 1929, 1931, 1932, 1933},
    {1934, 1935, 1936, 1938, 1939, 1940},
    {2600, 2601, 2602, 2618, 2619, 2620},
    {2607, 2608, 2609, 2625, 2626, 2627},
};
// clang-format on

namespace form019 {
/// One row of this year's form 78 receiving a row carried from last year's form 19.
struct Form78Row {
    std::int16_t year;
    std::int16_t key;
    std::int16_t code;
    std::int16_t kind;
    std::int16_t amount;
};

// Columns: {year, key, code, kind, amount}: field numbers of this year's form 78, rows filled
// from the first on.
// clang-format off
inline constexpr Form78Row Pos78[] = {
    {1724, 1725, 1726, 1727, 1728},
    {1731, 1732, 1733, 1734, 1735},
    {1738, 1739, 1740, 1741, 1742},
    {1745, 1746, 1747, 1748, 1749},
    {1752, 1753, 1754, 1755, 1756},
    {1759, 1760, 1761, 1762, 1763},
    {1766, 1767, 1768, 1769, 1770},
    {1773, 1774, 1775, 1776, 1777},
    {1780, 1781, 1782, 1783, 1784},
};
// clang-format on
} // namespace form019

namespace form078 {
/// One row of last year's form 78.
struct Form78Row {
    std::int16_t key;
    std::int16_t code;
    std::int16_t kind;
    std::int16_t amount;
};

// Columns: {key, code, kind, amount}: field numbers of last year's form 78.
// clang-format off
inline constexpr Form78Row Pos78[] = {
    {1725, 1726, 1727, 1729},
    {1732, 1733, 1734, 1736},
    {1739, 1740, 1741, 1743},
    {1746, 1747, 1748, 1750},
    {1753, 1754, 1755, 1757},
    {1760, 1761, 1762, 1764},
    {1767, 1768, 1769, 1771},
    {1774, 1775, 1776, 1778},
    {1781, 1782, 1783, 1785},
    {1788, 1789, 1790, 1792},
    {1795, 1796, 1797, 1799},
    {1802, 1803, 1804, 1806},
    {1809, 1810, 1811, 1813},
    {1816, 1817, 1818, 1820},
};
// clang-format on
} // namespace form078

/// Kind of a row whose amounts are not a statement's but go into field 78 directly.
inline constexpr int kKindOfField78 = 48;

static_assert(std::size(Pos19) == 9);
static_assert(std::size(form019::Pos78) == std::size(Pos19),
              "every carried row of form 19 has a row of form 78 to go to");
static_assert(std::size(form078::Pos78) == 14);

namespace detail {
constexpr bool IsField(std::int16_t k) {
    return k >= 1 && k <= kNumericFields;
}
/// Rows of form 19: every field a numeric field; key, code and kind follow each other, and so do
/// the two amounts and the carried amount.
constexpr bool Pos19IsSound() {
    for (const Form19Row& r : Pos19) {
        for (const std::int16_t k : {r.key, r.code, r.kind, r.amount1, r.amount2, r.carried}) {
            if (!IsField(k)) {
                return false;
            }
        }
        if (r.code != r.key + 1 || r.kind != r.key + 2 || r.amount2 != r.amount1 + 1 ||
            r.carried != r.amount1 + 2) {
            return false;
        }
    }
    return true;
}
/// Row j of this year's form 78 from 1724 + 7(j - 1) to 1728 + 7(j - 1).
constexpr bool Pos78OfForm019IsSound() {
    int j = 0;
    for (const form019::Form78Row& r : form019::Pos78) {
        const int first = 1724 + 7 * j++;
        if (r.year != first || r.key != first + 1 || r.code != first + 2 || r.kind != first + 3 ||
            r.amount != first + 4) {
            return false;
        }
    }
    return true;
}
/// Row k of last year's form 78: 1725 + 7(k - 1), +1, +2 and +4.
constexpr bool Pos78OfForm078IsSound() {
    int k = 0;
    for (const form078::Form78Row& r : form078::Pos78) {
        const int key = 1725 + 7 * k++;
        if (r.key != key || r.code != key + 1 || r.kind != key + 2 || r.amount != key + 4) {
            return false;
        }
    }
    return true;
}
} // namespace detail

static_assert(detail::Pos19IsSound());
static_assert(detail::Pos78OfForm019IsSound());
static_assert(detail::Pos78OfForm078IsSound());

} // namespace qv97::conversion::federal
