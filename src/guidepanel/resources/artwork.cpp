/** @file artwork.cpp The panel's pictures, drawn with QPainter: a motif for each group of seven
 * interview questions (who, family, home, work, pensions, investments, business, deductions,
 * health, gifts, studies, moving) and a check list for the rest, and the Help glyph. */
#include "guidepanel/resources/artwork.h"

#include "guidepanel/resources/artwork_themes.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace qv97::guidepanel {

namespace {

void Person(QPainter& p, QPointF at, qreal scale) {
    p.drawEllipse(at + QPointF(-9, -30) * scale, 9 * scale, 9 * scale);
    QPainterPath body;
    // The body is an arch closed by a flat base, 20 units to each side of `at` and 10 below it,
    // all times `scale`. For Who, at (50, 70) with 1.3, the base runs from x 24 to 76 at y 83.
    body.moveTo(at + QPointF(-20, 10) * scale);
    body.cubicTo(at + QPointF(-20, -18) * scale, at + QPointF(20, -18) * scale,
                 at + QPointF(20, 10) * scale);
    body.closeSubpath();
    p.drawPath(body);
}

void Who(QPainter& p) {
    Person(p, {50, 70}, 1.3);
}

void Family(QPainter& p) {
    Person(p, {32, 72}, 1.0);
    Person(p, {68, 72}, 1.0);
    // Drawn last so that the small figure covers the lower inner edges of the two large ones.
    Person(p, {50, 82}, 0.6);
}

void Home(QPainter& p) {
    p.drawPolygon(QPolygonF({{20, 50}, {50, 22}, {80, 50}}));
    p.drawRect(QRectF(28, 50, 44, 32));
    p.setBrush(QColor(120, 60, 20));
    p.drawRect(QRectF(44, 62, 12, 20));
}

void Work(QPainter& p) {
    p.drawRoundedRect(QRectF(18, 38, 64, 42), 5, 5);
    // Without a brush the handle is an outline and the background shows through it.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(38, 28, 24, 12), 3, 3);
    p.drawLine(QPointF(18, 56), QPointF(82, 56));
}

void Pensions(QPainter& p) {
    p.drawEllipse(QPointF(50, 52), 30, 30);
    p.setPen(QPen(QColor(30, 30, 30), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 52), QPointF(50, 32));
    p.drawLine(QPointF(50, 52), QPointF(64, 60));
}

void Investments(QPainter& p) {
    const std::array<qreal, 4> heights{18, 30, 24, 46};
    for (std::size_t i = 0; i < heights.size(); ++i) {
        // y grows downwards, so a bar's top is 80 minus its height and all of them stand on the
        // line at y 80. The last one starts at x 68 and y 34 and is 46 high.
        p.drawRect(QRectF(20 + 16 * static_cast<qreal>(i), 80 - heights[i], 12, heights[i]));
    }
    p.drawLine(QPointF(16, 80), QPointF(86, 80));
}

void Business(QPainter& p) {
    p.drawRect(QRectF(22, 46, 56, 36));
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i % 2 == 0 ? QColor(220, 40, 40) : QColor(255, 255, 255));
        p.drawRect(QRectF(18 + 16 * i, 30, 16, 14));
    }
    p.setBrush(QColor(90, 160, 220));
    p.drawRect(QRectF(30, 54, 18, 14));
}

void Deductions(QPainter& p) {
    QPainterPath slip;
    slip.moveTo(28, 16);
    slip.lineTo(72, 16);
    slip.lineTo(72, 84);
    // Cuts the zigzag lower edge from right to left, 11 units a tooth: i = 0 goes from (72, 84) up
    // to (66.5, 78) and down to (61, 84), and i = 3 ends at (28, 84), the left edge.
    for (int i = 0; i < 4; ++i) {
        slip.lineTo(66.5 - 11 * i, 78);
        slip.lineTo(61 - 11 * i, 84);
    }
    slip.lineTo(28, 78);
    slip.closeSubpath();
    p.drawPath(slip);
    for (int i = 0; i < 5; ++i) {
        // Odd rows end at x 56 instead of 66, which gives lines of uneven length.
        p.drawLine(QPointF(34, 26 + 10 * i), QPointF(66 - (i % 2) * 10, 26 + 10 * i));
    }
}

void Health(QPainter& p) {
    p.setBrush(QColor(220, 30, 30));
    p.drawRect(QRectF(40, 18, 20, 64));
    p.drawRect(QRectF(18, 40, 64, 20));
}

void Gifts(QPainter& p) {
    QPainterPath heart;
    heart.moveTo(50, 82);
    heart.cubicTo(10, 56, 20, 18, 50, 36);
    // Mirrors the first curve about x 50 and ends at the starting point, so the outline is closed.
    heart.cubicTo(80, 18, 90, 56, 50, 82);
    p.setBrush(QColor(230, 50, 90));
    p.drawPath(heart);
}

void Studies(QPainter& p) {
    p.drawPolygon(QPolygonF({{50, 24}, {88, 40}, {50, 56}, {12, 40}}));
    p.drawRect(QRectF(32, 48, 36, 20));
    p.drawLine(QPointF(84, 42), QPointF(84, 66));
}

void Moving(QPainter& p) {
    p.drawRect(QRectF(12, 34, 50, 38));
    p.drawPolygon(QPolygonF({{62, 46}, {78, 46}, {88, 58}, {88, 72}, {62, 72}}));
    p.setBrush(QColor(40, 40, 40));
    // The wheels come after the bodywork so that they lie over its lower edge.
    p.drawEllipse(QPointF(28, 76), 8, 8);
    p.drawEllipse(QPointF(74, 76), 8, 8);
}

void CheckList(QPainter& p) {
    p.drawRoundedRect(QRectF(24, 18, 52, 68), 4, 4);
    p.setPen(QPen(QColor(0, 140, 60), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({{34, 52}, {46, 66}, {68, 34}}));
}

QColor ToQt(ArtworkColour c) {
    return {c.r, c.g, c.b};
}

/// The motifs in the order of the themes.
constexpr std::array<void (*)(QPainter&), 13> kMotifs{
    Who,        Family, Home,  Work,    Pensions, Investments, Business,
    Deductions, Health, Gifts, Studies, Moving,   CheckList};

} // namespace

QImage Picture(int number) {
    const ArtworkTheme& theme = ArtworkThemeOf(number);
    const auto motif =
        kMotifs[static_cast<std::size_t>(number >= 1 && number <= 13 ? number - 1 : 12)];
    QImage image(kPictureSize, kPictureSize, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels; the corners outside the rounded background keep
    // this white.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is converted.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ToQt(theme.background));
        // No scaling is set, so one unit is one pixel here and in the motifs; their coordinates do
        // not follow kPictureSize.
        p.drawRoundedRect(QRectF(3, 3, 94, 94), 12, 12);
        // Pen and brush that a motif starts with. A motif may replace them without restoring them,
        // because the painter is used for one motif only.
        p.setPen(QPen(QColor(30, 30, 30), 2));
        p.setBrush(ToQt(theme.shape));
        motif(p);
    }
    return image.convertToFormat(QImage::Format_Indexed8);
}

QImage HelpGlyph() {
    constexpr int s = kHelpGlyphSize;
    // Four square cells side by side. The panel view cuts them out by position, so their order and
    // size must match its copies.
    QImage strip(4 * s, s, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font("Sans Serif");
    font.setBold(true);
    font.setPixelSize(13);
    p.setFont(font);
    // Up, disabled, down and held down: the last two drawn a pixel lower and to the right.
    const std::array<QColor, 4> fills{QColor(250, 210, 40), QColor(200, 200, 200),
                                      QColor(230, 180, 20), QColor(230, 180, 20)};
    for (int i = 0; i < 4; ++i) {
        const qreal shift = i >= 2 ? 1 : 0;
        // The shift moves the circle while its size stays s - 3, so even a shifted one keeps
        // within its own cell: for i = 2 it spans 2s + 2 to 3s - 1.
        const QRectF cell(i * s + 1 + shift, 1 + shift, s - 3, s - 3);
        p.setPen(QPen(i == 1 ? QColor(150, 150, 150) : QColor(40, 40, 40), 1));
        p.setBrush(fills[static_cast<std::size_t>(i)]);
        p.drawEllipse(cell);
        p.setPen(i == 1 ? QColor(140, 140, 140) : QColor(0, 0, 128));
        p.drawText(cell, Qt::AlignCenter, "?");
    }
    return strip;
}

} // namespace qv97::guidepanel
