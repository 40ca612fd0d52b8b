// Draws the program's icon: a sheet of paper with a folded corner passing through an arrow onto
// a second sheet, on the program's blue. usage: vp-program-icon <size> <out.png> [<size> <out.png>...]
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {
// A sheet with its top-right corner folded, at (x, y) in a 100 by 100 drawing.
void Sheet(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& paper, const QColor& lines)
{
    const qreal fold = w * 0.3;
    QPainterPath sheet;
    sheet.moveTo(x, y);
    sheet.lineTo(x + w - fold, y);
    sheet.lineTo(x + w, y + fold);
    sheet.lineTo(x + w, y + h);
    sheet.lineTo(x, y + h);
    sheet.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(paper);
    p.drawPath(sheet);
    p.setBrush(paper.darker(125));
    p.drawPolygon(QPolygonF({QPointF(x + w - fold, y), QPointF(x + w - fold, y + fold), QPointF(x + w, y + fold)}));
    p.setBrush(lines);
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(x + w * 0.15, y + h * (0.38 + i * 0.14), w * (i == 3 ? 0.4 : 0.7), h * 0.06), 1, 1);
}

QImage Icon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    QLinearGradient blue(0, 0, 100, 100);
    blue.setColorAt(0, QColor(0x4a, 0x8b, 0xd6));
    blue.setColorAt(1, QColor(0x23, 0x4e, 0x8c));
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawRoundedRect(QRectF(4, 4, 92, 92), 18, 18);
    Sheet(p, 14, 16, 38, 52, QColor(255, 255, 255), QColor(0x3a, 0x6e, 0xa5));
    Sheet(p, 50, 34, 36, 50, QColor(0xff, 0xe0, 0x8a), QColor(0xb0, 0x70, 0x10));
    // The arrow from the first sheet to the second.
    p.setBrush(QColor(255, 255, 255));
    p.drawPolygon(QPolygonF({QPointF(30, 74), QPointF(44, 74), QPointF(44, 67), QPointF(56, 80), QPointF(44, 93),
                             QPointF(44, 86), QPointF(30, 86)}));
    return image;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: vp-program-icon <size> <out.png> [<size> <out.png>...]\n");
        return 1;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024 || !Icon(size).save(QString::fromLocal8Bit(argv[i + 1]), "PNG")) {
            std::fprintf(stderr, "vp-program-icon: cannot write %s at %s pixels\n", argv[i + 1], argv[i]);
            return 2;
        }
    }
    return 0;
}
