/** @file artwork.h The panel's pictures drawn with GDI for the Win32 drawing: the same thirteen
 * 100 by 100 pictures as the Qt drawing's, and the Help glyph drawn into a button. */
#pragma once

#include <windows.h>

namespace qv97::guidepanel::win32 {

/// Picture 1 to 13 (another number gives the last one) as a bitmap the caller deletes.
HBITMAP Picture(int number);

/// The Help glyph (a yellow disc with a question mark, grey when disabled) in `cell`.
void DrawHelpGlyph(HDC dc, const RECT& cell, bool enabled);

} // namespace qv97::guidepanel::win32
