/*
 * Paints small pictures with QPainter at run time and appends them to the image lists it is given.
 * Picture prepares a transparent canvas and runs a drawing function on it; the shape helpers use
 * fixed coordinates of a 16-pixel square and do not scale. The two fill functions combine these
 * shapes, a later shape covering an earlier one. A picture is known by its position, so the order
 * of the Add calls must match the numbering in the header.
 */
#include "app/window/MenuImages.h"

#include "platform/vcl/ImageList.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {
const QColor kInk(60, 70, 90);
const QColor kAccent(40, 110, 200);

// The canvas is cleared before the painter opens, because a new QImage holds uninitialised pixels
// that would show around the shape.
QImage Picture(int size, const std::function<void(QPainter&)>& draw)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

// The half-pixel edges keep the outline sharp: a 1-pixel pen centred on 2.5 covers exactly 2 to 3,
// where a whole number would blur over two pixels.
void Page(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 0.5, 10, 14));
}

void Plus(QPainter& p, QPointF c, qreal r, QColor colour)
{
    p.setPen(QPen(colour, 2));
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
}

// The two directions mirror each other about x = 8: tip 13 and back 6 pointing right become 3 and
// 10 pointing left.
void Arrow(QPainter& p, bool right)
{
    QPainterPath path;
    const qreal tip = right ? 13 : 3, back = right ? 6 : 10;
    path.moveTo(tip, 8);
    path.lineTo(back, 2);
    path.lineTo(back, 14);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawPath(path);
}

// The horizontal bar is common to both lenses, so without plus it reads as a minus. Both bars
// cross at 6,6, the centre of the circle.
void Lens(QPainter& p, bool plus)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(kInk, 2.5));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    p.setPen(QPen(kAccent, 1.5));
    p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    if (plus) p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
}

void Badge(QPainter& p, const QString& mark)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    // The pen was switched off for the disc and must come back, since text is drawn with the pen.
    // The font size is in pixels so that the mark fits the disc at any screen resolution.
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(11);
    p.setFont(font);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, mark);
}
}  // namespace

namespace MenuImages {

void FillControls16(TCustomImageList* list)
{
    list->SetSize(16, 16);
    list->Add(Picture(16, [](QPainter& p) { Page(p); Plus(p, {10.5, 10.5}, 3.5, QColor(30, 150, 60)); }));
    list->Add(Picture(16, [](QPainter& p) { Arrow(p, false); }));
    list->Add(Picture(16, [](QPainter& p) { Arrow(p, true); }));
    list->Add(Picture(16, [](QPainter& p) {
        Page(p);
        p.setPen(QPen(QColor(200, 40, 40), 2));
        p.drawLine(QPointF(7, 7), QPointF(14, 14));
        p.drawLine(QPointF(14, 7), QPointF(7, 14));
    }));
    list->Add(Picture(16, [](QPainter& p) { Lens(p, true); }));
    list->Add(Picture(16, [](QPainter& p) { Lens(p, false); }));
    list->Add(Picture(16, [](QPainter& p) { Badge(p, "i"); }));
    list->Add(Picture(16, [](QPainter& p) { Badge(p, "?"); }));
    list->Add(Picture(16, [](QPainter& p) { Page(p); Arrow(p, true); }));
    list->Add(Picture(16, [](QPainter& p) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 0.5, 7, 5));
        // The body is painted after the upper sheet and before the lower one, so that the lower
        // sheet lies over it. The outline pen set at the start serves all three.
        p.setBrush(QColor(190, 195, 205));
        p.drawRoundedRect(QRectF(0.5, 5.5, 15, 7), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 5));
    }));
}

void FillTabControls(TCustomImageList* list)
{
    list->SetSize(16, 16);
    list->Add(Picture(16, [](QPainter& p) { Arrow(p, false); }));
    list->Add(Picture(16, [](QPainter& p) { Arrow(p, true); }));
    list->Add(Picture(16, [](QPainter& p) { Plus(p, {8, 8}, 5.5, kInk); }));
    list->Add(Picture(16, [](QPainter& p) {
        p.setPen(QPen(kInk, 1.5));
        for (qreal y : {3.5, 7.0}) p.drawLine(QPointF(2, y), QPointF(14, y));
        QPainterPath path;
        path.moveTo(4, 10);
        path.lineTo(12, 10);
        path.lineTo(8, 14.5);
        path.closeSubpath();
        // The lines above needed a pen; the triangle is filled only, as an outline would make it
        // larger.
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawPath(path);
    }));
}

}  // namespace MenuImages
