/*
 * Paints the scene back to front into one image, so a later step covers an earlier one: background
 * and grid, range band and its markers, centre line, curve and sample dots, boundaries, cursors,
 * selection tint, play cursor, caption. Positions are fractions of the width or height, mostly
 * eighths, so the scene scales with the size. QPainter draws the opaque shapes, while Blend mixes
 * the two translucent bands straight into the pixels, which is why painting is interrupted twice.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXColorPreview.h"

#include <QFont>
#include <QPainter>

#include <cmath>

namespace {
// The values index the colours array, so their order must match the order of the scheme's
// elements.
enum Element {
    DigitalWaveform, AnalogWaveform, EnvelopWaveform, EnvelopBorder, Background, CenterLine, Select, Grid,
    CursorColour, PlayCursor, Boundary, FontMarker, RangeMarkerBackground, MarkerBorder
};

// Each pixel channel := old x (1 - w) + colour x w, truncated.
void Blend(QImage& image, int x0, int x1, int y0, int y1, const QColor& c, double w)
{
    // Both ranges are half-open and clamped to the image, so a band that a small height turns
    // inside out (h = 8 gives rows 5 to 3) changes nothing. The cast to QRgb relies on a 32-bit
    // image format.
    for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x) {
            const QRgb o = row[x];
            row[x] = qRgb(static_cast<int>(qRed(o) * (1 - w) + c.red() * w), static_cast<int>(qGreen(o) * (1 - w) + c.green() * w),
                          static_cast<int>(qBlue(o) * (1 - w) + c.blue() * w));
        }
    }
}

// A line from (x0, y0) up to, not including, (x1, y1), as the class library's LineTo draws.
void Line(QPainter& p, int x0, int y0, int x1, int y1)
{
    if (x0 == x1 && y0 == y1) return;
    // QPainter includes the end point, so the end is pulled back one pixel towards the start: 0 to
    // 160 paints columns 0 to 159.
    const int dx = (x1 > x0) - (x1 < x0), dy = (y1 > y0) - (y1 < y0);
    p.drawLine(x0, y0, x1 - dx, y1 - dy);
}
}  // namespace

QImage DrawColorPreview(const std::array<TColor, ColorElementCount>& colours, int w, int h)
{
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    const auto col = [&](int e) { return ToQColor(ColorToRGB(colours[e])); };
    image.fill(col(Background));
    const double a = w * 1.7 / 8, b = w * 3.5 / 8;
    // With w = 160 the range band runs from 34 to 70 and the selection from 80 to 140.
    const int m = w * 4 / 8, t = w * 7 / 8;
    const int half = h / 2, third = h / 3;
    const auto analog = [&](QPainter& p, int from, int to) {
        QPolygon line;
        if (from == 0) line << QPoint(0, half);
        // Two sine periods span the width. The test k < w also keeps a width of 0 from reaching
        // the division.
        for (int k = from; k <= to && k < w; ++k) line << QPoint(k, static_cast<int>(std::sin(k * 6.283 * 2 / w) * third + half));
        p.setPen(col(AnalogWaveform));
        p.drawPolyline(line);
    };
    const auto samples = [&](QPainter& p, int from, int to) {
        for (int s = from; s <= to; ++s) {
            const double v = std::sin(s * 6.283 * 2 / 16) * third + half;
            // Sixteen samples share the width, so with w = 160 sample 8 lies at 80 and sample 14
            // at 140, the selection's edges. The dot is 5 pixels wide because QRect includes both
            // corners.
            const int x = (w * s / 8) / 2;
            p.fillRect(QRect(QPoint(x - 2, static_cast<int>(v - 2)), QPoint(x + 2, static_cast<int>(v + 3) - 1)), col(DigitalWaveform));
        }
    };
    {
        QPainter p(&image);
        p.setPen(QPen(col(Grid), 1, Qt::DotLine));
        for (int q = 1; q <= 7; ++q) {
            p.drawLine(w * q / 8, 0, w * q / 8, h - 1);
            p.drawLine(0, h * q / 8, w - 1, h * q / 8);
        }
    }
    // The first painter is closed by its scope before the pixels are written. At this weight about
    // 4 % of the grid shows through.
    Blend(image, static_cast<int>(a), static_cast<int>(b + 1), 5, h - 5, col(RangeMarkerBackground), 245.0 / 255);
    QPainter p(&image);
    p.setPen(col(MarkerBorder));
    for (int r = 0; r <= 3; ++r) {
        for (int y : {r, h - r - 1}) {
            Line(p, static_cast<int>(a), y, static_cast<int>(a + 4 - r), y);
            Line(p, static_cast<int>(b), y, static_cast<int>(b - (4 - r)), y);
        }
    }
    p.setPen(QPen(col(MarkerBorder), 1, Qt::DotLine));
    Line(p, static_cast<int>(a), 5, static_cast<int>(a), h - 5);
    Line(p, static_cast<int>(b), 5, static_cast<int>(b), h - 5);
    p.setPen(col(CenterLine));
    Line(p, 0, half, w, half);
    analog(p, 0, w - 1);
    samples(p, 0, 15);
    // The second centre line crosses the curve, so the curve and dots of that stretch are drawn
    // again on top.
    p.setPen(col(CenterLine));
    Line(p, m, half, t + 1, half);
    analog(p, m, t);
    samples(p, 8, 14);
    p.setPen(col(Boundary));
    Line(p, 0, h / 16, w, h / 16);
    Line(p, 0, h * 15 / 16, w, h * 15 / 16);
    for (int r = 0; r <= 3; ++r) {
        p.setPen(col(CursorColour));
        for (int y : {r, h - r - 1}) {
            Line(p, m, y, m - r + 4, y);
            Line(p, t, y, t + r - 4, y);
        }
    }
    // Clears the gap between the two cursor corners: with m = 80 and t = 140, row 0 has corners at
    // 80 to 83 and 137 to 140, and this fills 84 to 136.
    p.setPen(col(Background));
    for (int r = 0; r <= 2; ++r)
        for (int y : {r, h - r - 1}) Line(p, m - r + 4, y, t + r - 3, y);
    const double c = w * 1.2 / 8;
    p.setPen(col(CursorColour));
    for (int r = 0; r <= 3; ++r)
        for (int y : {r, h - r - 1}) Line(p, static_cast<int>(c - (3 - r)), y, static_cast<int>(c + (4 - r)), y);
    for (int y = 3; y < h - 3; y += 3) p.drawPoint(static_cast<int>(c), y);
    p.end();
    Blend(image, m, t + 1, 5, h - 5, col(Select), 100.0 / 255);
    // Beginning again resets the painter, so pen and font must be set anew.
    p.begin(&image);
    p.setPen(col(PlayCursor));
    Line(p, static_cast<int>(w * 0.5 / 8), 1, static_cast<int>(w * 0.5 / 8), h - 1);
    QFont font = p.font();
    font.setPixelSize(8);
    p.setFont(font);
    p.setPen(col(FontMarker));
    // drawText takes the baseline, so adding the ascent puts the top of the text at row 6.
    p.drawText(QPoint(static_cast<int>(a + 1), 6 + QFontMetrics(font).ascent()), QStringLiteral("Marker"));
    return image;
}
