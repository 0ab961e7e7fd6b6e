/** @file artwork_themes.h The colours of the panel's thirteen pictures, which the Qt and the
 * Win32 drawings share: each picture's background and the colour of its motif. */
#pragma once

#include <array>
#include <cstdint>

namespace qv97::guidepanel {

struct ArtworkColour {
    std::uint8_t r, g, b;
};

struct ArtworkTheme {
    ArtworkColour background;
    ArtworkColour shape;
};

/// Picture 1 (who) to 13 (the check list of the remaining questions).
inline constexpr std::array<ArtworkTheme, 13> kArtworkThemes{{
    {{70, 130, 180}, {250, 220, 170}},  // who
    {{100, 150, 90}, {250, 220, 170}},  // family
    {{135, 190, 230}, {240, 230, 200}}, // home
    {{110, 90, 160}, {150, 100, 60}},   // work
    {{200, 150, 60}, {255, 255, 240}},  // pensions
    {{40, 100, 80}, {250, 200, 60}},    // investments
    {{90, 90, 110}, {240, 220, 180}},   // business
    {{160, 180, 200}, {255, 255, 255}}, // deductions
    {{230, 235, 240}, {255, 255, 255}}, // health
    {{250, 210, 220}, {230, 50, 90}},   // gifts
    {{60, 70, 120}, {30, 30, 30}},      // studies
    {{180, 210, 160}, {240, 140, 40}},  // moving
    {{190, 190, 200}, {255, 255, 250}}, // check list
}};

/// The theme of picture `number` (another number gives the last one).
constexpr const ArtworkTheme& ArtworkThemeOf(int number) {
    return kArtworkThemes[static_cast<std::size_t>(number >= 1 && number <= 13 ? number - 1 : 12)];
}

} // namespace qv97::guidepanel
