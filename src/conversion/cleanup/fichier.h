/** @file fichier.h The standard letter and paragraph texts among a client's notes files: the
 * names whose copy in this year's model replaces the client's own. */
#pragma once

#include "conversion/context/vocabulary.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace qv97::conversion {

inline constexpr std::size_t NbNot = 47;

// Each name is the 8-character stem of a notes file: <stem>.NOT is the client's copy, <stem>.MOD
// the model's copy parked while last year's client is loaded.
// clang-format off
inline constexpr std::array<std::string_view, NbNot> Fichier = {
    "0051PAR1", "0051PAR2", "0051PAR3",
    "0052PAR1", "0052PAR2", "0052PAR3",
    "0301PAR1", "0301PAR2",
    "0302PAR1", "0302PAR2",
    "NOTEPAD1",
    "FREEL111", "FREEL113", "FREEL121", "FREEL123",
    "FREEL211", "FREEL213", "FREEL221", "FREEL223",
    "FREEL311", "FREEL313", "FREEL321", "FREEL323",
    "CRIMP111", "CRIMP113", "CRIMP121", "CRIMP123",
    "CRIMP211", "CRIMP213", "CRIMP221", "CRIMP223",
    "CRIMP311", "CRIMP313", "CRIMP321", "CRIMP323",
    "FORML111", "FORML113", "FORML121", "FORML123",
    "FORML211", "FORML213", "FORML221", "FORML223",
    "FORML311", "FORML313", "FORML321", "FORML323",
};
// clang-format on

constexpr bool FichierNamesAreStems() {
    for (const std::string_view name : Fichier) {
        if (name.size() != 8) {
            return false;
        }
    }
    return true;
}
static_assert(FichierNamesAreStems());

} // namespace qv97::conversion
