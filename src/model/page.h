/** @file page.h One page of a multipage form (Forms, 5175 bytes) and the page-list node. */
#pragma once

#include "model/client_model.h"
#include "model/values.h"
#include "platform/little_endian.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace qv97::model {

inline constexpr int kPageOverrides = 35; ///< override entries of one page

/// One forced field of a page: the page's numeric field index k (1..460; 0 = free entry, which
/// the writer skips) and the override code 0..3. Three packed bytes, the index little-endian; it
/// is kept as raw bytes so that an entry may sit at any address of a page.
struct OverrideEntry {
    std::array<std::uint8_t, 2> NoElemBytes{};
    std::uint8_t Cod = 0;

    [[nodiscard]] constexpr std::int16_t NoElem() const {
        return platform::ReadLE<std::int16_t>(NoElemBytes);
    }
    constexpr void SetNoElem(std::int16_t value) {
        platform::WriteLE(std::span(NoElemBytes), value);
    }
};
static_assert(sizeof(OverrideEntry) == 3 && alignof(OverrideEntry) == 1);

/// One page of a multipage form, moved as one block of 5175 bytes between lists, the reader's
/// and writer's buffers and files of pages. Numeric page slot k stands for window slot CteBN + k,
/// text page slot k for CteBA + k.
struct Forms {
    OneBased<Real48, kPageNumeric> N;          ///< offset 0: amounts, dates and codes
    OneBased<TypAlpha, kPageAlpha> A;          ///< offset 2760: texts
    OneBased<OverrideEntry, kPageOverrides> O; ///< offset 5070: forced fields
};
static_assert(sizeof(Forms) == 5175 && alignof(Forms) == 1);
static_assert(offsetof(Forms, N) == 0);
static_assert(offsetof(Forms, A) == 2760);
static_assert(offsetof(Forms, O) == 5070);
static_assert(std::is_trivially_copyable_v<Forms>);

/// A node of a page list: the page and its neighbours in the same list (null at the ends).
struct TypForms {
    Forms Page;
    TypForms* Previous = nullptr;
    TypForms* Next = nullptr;
};
using TypFormsPtr = TypForms*;

/// Clears a page: every byte 0, so every number is 0, every text empty and every override entry
/// free.
void InitRecSummary(Forms& Rec);

} // namespace qv97::model
