/** @file review_reasons.h The reasons worth a look at a client, as the report heads them and as
 * the CSV and the season's record name them. */
#pragma once

#include "batch/vocabulary.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace qv97::batch {

/// The reasons worth a look, in the order the report groups them. Routine outcomes (pages of
/// forms no carry-forward carries, Quebec pages the federal ones stand for) are none of them.
enum class ReviewReason : std::uint8_t {
    Failed,            ///< not converted
    DamagedFile,       ///< last year's file held records of unknown kinds or was cut short
    NewFromModel,      ///< no file of last year: made from the model client
    PersonDeceased,    ///< a person died last year and was erased
    SpouseMovedUp,     ///< the taxpayer died: the spouse is this year's taxpayer
    PagesWithAmounts,  ///< pages that held amounts were dropped by a form's rule
    NotesDropped,      ///< notes of last year are not in this year's file
    SelectionsRebuilt, ///< Quebec selections offered to the federal return were rebuilt
};

/// A reason with its heading in the report and its key in the CSV and the season's record.
struct ReviewReasonNames {
    ReviewReason reason;
    const char* title;
    const char* key;
};

// Columns: {reason, heading, key}; one row per reason, in the order of the enumeration.
// clang-format off
inline constexpr ReviewReasonNames kReviewReasons[] = {
    {ReviewReason::Failed,            "Not converted",                    "failed"},
    {ReviewReason::DamagedFile,       "Damaged or odd file of last year", "damaged-file"},
    {ReviewReason::NewFromModel,      "New client made from the model",   "new-from-model"},
    {ReviewReason::PersonDeceased,    "A person died last year",          "deceased"},
    {ReviewReason::SpouseMovedUp,     "The spouse moved up to taxpayer",  "spouse-moved-up"},
    {ReviewReason::PagesWithAmounts,  "Pages holding amounts dropped",    "pages-with-amounts-dropped"},
    {ReviewReason::NotesDropped,      "Notes dropped",                    "notes-dropped"},
    {ReviewReason::SelectionsRebuilt, "Quebec selections rebuilt",        "selections-rebuilt"},
};
// clang-format on

constexpr bool ReasonsInOrder() {
    for (std::size_t i = 0; i < std::size(kReviewReasons); ++i) {
        if (static_cast<std::size_t>(kReviewReasons[i].reason) != i) {
            return false;
        }
    }
    return static_cast<std::size_t>(ReviewReason::SelectionsRebuilt) + 1 ==
           std::size(kReviewReasons);
}
static_assert(ReasonsInOrder());

// A key names one reason only: the season's record reads the reasons back by their keys.
constexpr bool KeysAreDistinct() {
    for (std::size_t i = 0; i < std::size(kReviewReasons); ++i) {
        for (std::size_t j = i + 1; j < std::size(kReviewReasons); ++j) {
            if (std::string_view(kReviewReasons[i].key) == kReviewReasons[j].key) {
                return false;
            }
        }
    }
    return true;
}
static_assert(KeysAreDistinct());

} // namespace qv97::batch
