/*
 * Paints the gallery's small pictures in code, at whatever size is asked for, so no image files
 * are needed. An icon is a rounded, shaded tile with a white symbol on top, and an arrow is a
 * single triangle on a clear background. All coordinates are fractions of the size, which keeps
 * the shapes in proportion.
 */
#include "tools/controls-gallery/GalleryIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

QImage GalleryIcon(GallerySymbol symbol, int size, const QColor& tile)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the tile's corners and margin are never painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    QLinearGradient fill(0, 0, 0, s);
    fill.setColorAt(0, tile.lighter(115));
    fill.setColorAt(1, tile.darker(110));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // Leaves a margin of 4% on each side: 0.04 + 0.92 + 0.04 = 1.
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.2, s * 0.2);
    p.setBrush(Qt::white);
    // A sixteenth of the size, but at least one pixel: 4 at size 64, and 1 instead of 0.5 at size
    // 8.
    p.setPen(QPen(Qt::white, std::max(1.0, s / 16), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The symbols are drawn on a grid of ten by ten units with its centre at (5, 5).
    const double u = s / 10;
    switch (symbol) {
    case GallerySymbol::Document: {
        // Outline only, as a white fill would hide the white text lines.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3 * u, 2.2 * u, 4 * u, 5.6 * u));
        for (int i = 0; i < 3; ++i) p.drawLine(QPointF(3.8 * u, (3.6 + i * 1.2) * u), QPointF(6.2 * u, (3.6 + i * 1.2) * u));
        break;
    }
    case GallerySymbol::Picture: {
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.4 * u, 2.8 * u, 5.2 * u, 4.4 * u));
        p.setBrush(Qt::white);
        const QPointF hill[] = {{2.8 * u, 6.8 * u}, {4.4 * u, 4.8 * u}, {5.6 * u, 6 * u}, {6.2 * u, 5.4 * u}, {7.2 * u, 6.8 * u}};
        p.drawPolygon(hill, 5);
        break;
    }
    case GallerySymbol::Music:
        p.drawEllipse(QPointF(3.8 * u, 6.8 * u), 0.9 * u, 0.8 * u);
        p.drawEllipse(QPointF(6.4 * u, 6.2 * u), 0.9 * u, 0.8 * u);
        p.drawLine(QPointF(4.6 * u, 6.8 * u), QPointF(4.6 * u, 2.8 * u));
        p.drawLine(QPointF(7.2 * u, 6.2 * u), QPointF(7.2 * u, 2.4 * u));
        p.drawLine(QPointF(4.6 * u, 2.8 * u), QPointF(7.2 * u, 2.4 * u));
        break;
    case GallerySymbol::Film: {
        const QPointF play[] = {{3.6 * u, 2.8 * u}, {7.2 * u, 5 * u}, {3.6 * u, 7.2 * u}};
        p.drawPolygon(play, 3);
        break;
    }
    case GallerySymbol::Folder: {
        QPainterPath path;
        path.moveTo(2.4 * u, 3 * u);
        path.lineTo(4.4 * u, 3 * u);
        path.lineTo(5 * u, 3.7 * u);
        path.lineTo(7.6 * u, 3.7 * u);
        path.lineTo(7.6 * u, 7.2 * u);
        path.lineTo(2.4 * u, 7.2 * u);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case GallerySymbol::Star: {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten points, 36 degrees apart, switch between the outer radius 3 and the inner 1.3.
            // Starting at -90 degrees puts the first tip at the top, because y grows downwards.
            const double r = (i % 2 ? 1.3 : 3) * u, a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(5 * u + r * std::cos(a), 5.2 * u + r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    case GallerySymbol::Gear:
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(5 * u, 5 * u), 1.2 * u, 1.2 * u);
        for (int i = 0; i < 8; ++i) {
            // Eight teeth, 45 degrees apart, start just inside the ring of radius 2.1, so they
            // join it without a gap.
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(5 * u + 2 * u * std::cos(a), 5 * u + 2 * u * std::sin(a)),
                       QPointF(5 * u + 2.9 * u * std::cos(a), 5 * u + 2.9 * u * std::sin(a)));
        }
        p.drawEllipse(QPointF(5 * u, 5 * u), 2.1 * u, 2.1 * u);
        break;
    case GallerySymbol::Plus:
        p.drawLine(QPointF(5 * u, 2.6 * u), QPointF(5 * u, 7.4 * u));
        p.drawLine(QPointF(2.6 * u, 5 * u), QPointF(7.4 * u, 5 * u));
        break;
    }
    return image;
}

QImage GalleryArrow(bool forward, int size, const QColor& colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    const double s = size;
    // The two triangles mirror each other: at size 10 the right one has its tip at (8, 5) and the
    // left one at (2, 5).
    const QPointF right[] = {{s * 0.3, s * 0.15}, {s * 0.8, s * 0.5}, {s * 0.3, s * 0.85}};
    const QPointF left[] = {{s * 0.7, s * 0.15}, {s * 0.2, s * 0.5}, {s * 0.7, s * 0.85}};
    p.drawPolygon(forward ? right : left, 3);
    return image;
}
