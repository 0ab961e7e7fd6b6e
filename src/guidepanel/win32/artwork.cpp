/** @file artwork.cpp The panel's pictures drawn with GDI: a motif for each group of seven
 * interview questions and a check list for the rest, in the colours of the Qt drawing. */
#include "guidepanel/win32/artwork.h"

#include "guidepanel/resources/artwork_themes.h"

#include <array>

namespace qv97::guidepanel::win32 {

namespace {

// The motifs use literal coordinates on a 100 by 100 canvas, so a larger value here would only add
// white around them, not scale them.
constexpr int kSize = 100;

COLORREF Gdi(ArtworkColour c) {
    return RGB(c.r, c.g, c.b);
}

/// Draws with a brush of its own colour, then gives the DC back its former brush.
class Fill {
public:
    Fill(HDC dc, COLORREF colour)
        : dc_(dc), brush_(::CreateSolidBrush(colour)),
          old_(static_cast<HBRUSH>(::SelectObject(dc, brush_))) {}
    // The former brush goes back first, because a GDI brush must not be deleted while a DC still
    // has it selected.
    ~Fill() {
        ::SelectObject(dc_, old_);
        ::DeleteObject(brush_);
    }
    // A copy would restore and delete the same brush a second time.
    Fill(const Fill&) = delete;
    Fill& operator=(const Fill&) = delete;

private:
    HDC dc_;
    // Must stay declared before old_: members are initialised in this order, and old_ comes from
    // selecting this brush.
    HBRUSH brush_;
    HBRUSH old_;
};

void Polygon(HDC dc, std::initializer_list<POINT> points) {
    ::Polygon(dc, points.begin(), static_cast<int>(points.size()));
}

// Offsets are scaled in whole numbers around (x, y), fractions dropped: for (50, 70) at 13 the
// head's centre is (50, 31) and its radius 117 / 10 = 11. The body is the part of an ellipse above
// a chord; GDI draws the arc counterclockwise, so it must start on the right to keep the upper
// part.
void Person(HDC dc, int x, int y, int s10) { // s10: the scale in tenths
    const auto at = [&](int dx, int dy) { return POINT{x + dx * s10 / 10, y + dy * s10 / 10}; };
    const POINT head = at(0, -30);
    const int r = 9 * s10 / 10;
    ::Ellipse(dc, head.x - r, head.y - r, head.x + r, head.y + r);
    const POINT a = at(-20, 10);
    const POINT b = at(20, 10);
    ::Chord(dc, a.x, y - 18 * s10 / 10, b.x, a.y + 14 * s10 / 10, b.x, a.y, a.x, a.y);
}

void Who(HDC dc) {
    Person(dc, 50, 70, 13);
}
void Family(HDC dc) {
    Person(dc, 32, 72, 10);
    Person(dc, 68, 72, 10);
    // Drawn last, so that the small figure lies over the two larger ones.
    Person(dc, 50, 82, 6);
}
void Home(HDC dc) {
    Polygon(dc, {{20, 50}, {50, 22}, {80, 50}});
    ::Rectangle(dc, 28, 50, 72, 82);
    const Fill door(dc, RGB(120, 60, 20));
    ::Rectangle(dc, 44, 62, 56, 82);
}
void Work(HDC dc) {
    ::RoundRect(dc, 18, 38, 82, 80, 10, 10);
    ::MoveToEx(dc, 38, 38, nullptr);
    ::LineTo(dc, 38, 28);
    ::LineTo(dc, 62, 28);
    ::LineTo(dc, 62, 38);
    ::MoveToEx(dc, 18, 56, nullptr);
    ::LineTo(dc, 82, 56);
}
void Pensions(HDC dc) {
    ::Ellipse(dc, 20, 22, 80, 82);
    ::MoveToEx(dc, 50, 52, nullptr);
    ::LineTo(dc, 50, 32);
    ::MoveToEx(dc, 50, 52, nullptr);
    ::LineTo(dc, 64, 60);
}
void Investments(HDC dc) {
    const std::array<int, 4> heights{18, 30, 24, 46};
    for (std::size_t i = 0; i < heights.size(); ++i) {
        // Bars are 12 wide and 16 apart, at x 20, 36, 52 and 68; heights count up from the base
        // line at y 80, so the last bar's top is at 34.
        const int x = 20 + 16 * static_cast<int>(i);
        ::Rectangle(dc, x, 80 - heights[i], x + 12, 80);
    }
    ::MoveToEx(dc, 16, 80, nullptr);
    ::LineTo(dc, 86, 80);
}
void Business(HDC dc) {
    ::Rectangle(dc, 22, 46, 78, 82);
    for (int i = 0; i < 4; ++i) {
        // Lives for one pass, so each stripe gives the theme's brush back before the next: red,
        // white, red, white.
        const Fill stripe(dc, i % 2 == 0 ? RGB(220, 40, 40) : RGB(255, 255, 255));
        ::Rectangle(dc, 18 + 16 * i, 30, 34 + 16 * i, 44);
    }
    const Fill window(dc, RGB(90, 160, 220));
    ::Rectangle(dc, 30, 54, 48, 68);
}
void Deductions(HDC dc) {
    // The lower edge zigzags between y 84 and 78; GDI closes the outline from the last point to
    // the first.
    Polygon(dc, {{28, 16},
                 {72, 16},
                 {72, 84},
                 {66, 78},
                 {61, 84},
                 {55, 78},
                 {50, 84},
                 {44, 78},
                 {39, 84},
                 {33, 78},
                 {28, 78}});
    for (int i = 0; i < 5; ++i) {
        ::MoveToEx(dc, 34, 26 + 10 * i, nullptr);
        ::LineTo(dc, 66 - (i % 2) * 10, 26 + 10 * i);
    }
}
void Health(HDC dc) {
    const Fill red(dc, RGB(220, 30, 30));
    ::Rectangle(dc, 40, 18, 60, 82);
    ::Rectangle(dc, 18, 40, 82, 60);
}
void Gifts(HDC dc) {
    const Fill red(dc, RGB(230, 50, 90));
    ::Ellipse(dc, 22, 26, 52, 56);
    ::Ellipse(dc, 48, 26, 78, 56);
    Polygon(dc, {{24, 48}, {76, 48}, {50, 82}});
}
void Studies(HDC dc) {
    Polygon(dc, {{50, 24}, {88, 40}, {50, 56}, {12, 40}});
    ::Rectangle(dc, 32, 48, 68, 68);
    ::MoveToEx(dc, 84, 42, nullptr);
    ::LineTo(dc, 84, 66);
}
void Moving(HDC dc) {
    ::Rectangle(dc, 12, 34, 62, 72);
    Polygon(dc, {{62, 46}, {78, 46}, {88, 58}, {88, 72}, {62, 72}});
    // Comes after the body, so that the wheels cover its lower edge.
    const Fill wheels(dc, RGB(40, 40, 40));
    ::Ellipse(dc, 20, 68, 36, 84);
    ::Ellipse(dc, 66, 68, 82, 84);
}
void CheckList(HDC dc) {
    ::RoundRect(dc, 24, 18, 76, 86, 8, 8);
    HPEN tick = ::CreatePen(PS_SOLID, 7, RGB(0, 140, 60));
    // The outline pen is kept to be selected again, as the tick pen can't be deleted while in use.
    HGDIOBJ old = ::SelectObject(dc, tick);
    ::MoveToEx(dc, 34, 52, nullptr);
    ::LineTo(dc, 46, 66);
    ::LineTo(dc, 68, 34);
    ::SelectObject(dc, old);
    ::DeleteObject(tick);
}

// Picture number n is entry n - 1. The fallback index 12 in Picture relies on the check list
// staying last.
constexpr std::array<void (*)(HDC), 13> kMotifs{Who,         Family,   Home,       Work,   Pensions,
                                                Investments, Business, Deductions, Health, Gifts,
                                                Studies,     Moving,   CheckList};

} // namespace

HBITMAP Picture(int number) {
    // 1 gives 0 and 13 gives 12; 0, 14 or a negative number also gives 12, which keeps the
    // unchecked table access in range.
    const int index = number >= 1 && number <= 13 ? number - 1 : 12;
    const ArtworkTheme& theme = ArtworkThemeOf(number);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and one compatible
    // with it would have no colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, kSize, kSize);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    // A new bitmap's contents are undefined; the white also stays visible outside the rounded
    // corners.
    const RECT all{0, 0, kSize, kSize};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // Leaves the background without an outline, and keeps the DC's first pen to put back before
    // the outline pen is deleted.
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    {
        const Fill background(dc, Gdi(theme.background));
        ::RoundRect(dc, 3, 3, 97, 97, 24, 24);
    }
    HPEN outline = ::CreatePen(PS_SOLID, 2, RGB(30, 30, 30));
    ::SelectObject(dc, outline);
    {
        // The inner block ends this brush's life before DeleteDC, since its destructor still
        // selects into the DC.
        const Fill shape(dc, Gdi(theme.shape));
        kMotifs[static_cast<std::size_t>(index)](dc);
    }
    ::SelectObject(dc, oldPen);
    ::DeleteObject(outline);
    ::SelectObject(dc, oldBitmap);
    ::DeleteDC(dc);
    return bitmap;
}

// Pen and brush are restored, but the text colour and transparent background mode stay changed in
// the caller's DC. The question mark uses whichever font the DC holds.
void DrawHelpGlyph(HDC dc, const RECT& cell, bool enabled) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, enabled ? RGB(40, 40, 40) : RGB(150, 150, 150));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    {
        const Fill disc(dc, enabled ? RGB(250, 210, 40) : RGB(200, 200, 200));
        ::Ellipse(dc, cell.left, cell.top, cell.right, cell.bottom);
    }
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    RECT text = cell;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, enabled ? RGB(0, 0, 128) : RGB(140, 140, 140));
    ::DrawTextW(dc, L"?", 1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

} // namespace qv97::guidepanel::win32
