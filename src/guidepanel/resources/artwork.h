/** @file artwork.h The panel's pictures, drawn by the program: thirteen 100 by 100 pictures in
 * 256 colours, one per group of seven interview questions and one for the rest, and the Help
 * buttons' picture of four images. */
#pragma once

#include <QImage>

namespace qv97::guidepanel {

inline constexpr int kPictureSize = 100;
inline constexpr int kHelpGlyphSize = 18;

/// Picture 1 to 13 (another number gives the last one).
QImage Picture(int number);

/// The Help glyph: four images side by side (up, disabled, down, held down).
QImage HelpGlyph();

} // namespace qv97::guidepanel
