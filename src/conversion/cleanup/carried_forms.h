/** @file carried_forms.h The multipage forms whose pages are carried into this year, for each
 * return, and the joint forms of the couple whose pages belong to neither person alone. */
#pragma once

#include "conversion/context/vocabulary.h"
#include "multipage/form_map.h"

namespace qv97::conversion {

// clang-format off
/// Federal multipage forms carried into this year; every other federal multipage form loses its
/// pages as soon as last year's client is loaded.
inline constexpr FormSet kCarriedFederal = {
    8, 23, 43, 44, 47, 50,
    71, 72, 73, 74, 75,
    97, 103, 106, 108,
    120, 121, 122,
    129, 141, 144, 145, 165, 171, 174, 180, 182, 199,
    204, 205, 206,
    209, 210, 211, 212, 213, 214, 215, 216, 217,
    220,
    230, 231, 232, 233, 234, 235,
    239,
    241, 242, 243, 244,
    246,
};

/// Quebec multipage forms carried into this year. Form 165 stays until the Quebec pass has
/// filtered its pages and the federal pass has compared them with the federal form 165 (forms
/// 195 and 196 keep the same pages, so they stay with it).
inline constexpr FormSet kCarriedQuebec = {
    8, 23, 50, 63,
    71, 72, 73, 74, 75,
    78, 81, 91, 94, 97, 103, 104, 108, 117,
    122, 123, 124, 125, 126, 127,
    141, 145, 165, 174, 195, 196, 197,
    204, 205, 206,
    209,
    230, 231, 232, 233, 234, 235,
    239,
    241, 242, 243, 244,
    246,
};

/// Forms whose one page list serves both persons of the couple: erasing or moving a person
/// leaves them alone.
inline constexpr FormSet kJointForms = {43, 180, 182};
// clang-format on

} // namespace qv97::conversion
