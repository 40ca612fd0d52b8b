/*
 * Builds a resized copy of a skin rectangle by cutting it into edges, corners and a client part
 * and placing each one separately. CreateSkinImage prepares the destination bitmap, opens one
 * painter on it and hands matching source and destination rectangles to Place, which clips and
 * draws. Edges go first, then corners, then the client part, so where pieces overlap the later one
 * wins.
 */
#include "platform/skin/SkinImage.h"

#include <QImage>
#include <QPainter>

namespace {

enum class Fit { Copy, Stretch, Tile, StretchHorzTileVert, StretchVertTileHorz };

// Copies the source rectangle of the picture (absolute coordinates) into the destination
// rectangle, replacing the pixels there. Empty rectangles copy nothing.
void Place(QPainter& painter, const QImage& picture, const QRect& source, const QRect& dest, Fit fit)
{
    // A source that sticks out of the picture even by one pixel is skipped whole, not cropped, so
    // its destination stays as it was.
    const QRect src = source.intersected(picture.rect());
    if (src.isEmpty() || dest.isEmpty() || src != source)
        return;
    const QImage part = picture.copy(src);
    painter.save();
    // The clip cuts the last tile: a part 10 wide in a destination 25 wide is drawn at 0, 10 and
    // 20, and only 5 pixels of the third show. The restore below lifts it for the next piece.
    painter.setClipRect(dest);
    switch (fit) {
    case Fit::Copy:
        // A destination larger than the part is filled only from its top-left; a smaller one cuts
        // the part at the right and bottom.
        painter.drawImage(dest.topLeft(), part, QRect(0, 0, dest.width(), dest.height()).intersected(part.rect()));
        break;
    case Fit::Stretch:
        painter.drawImage(dest.topLeft(), part.scaled(dest.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
        break;
    case Fit::Tile:
        for (int y = dest.top(); y <= dest.bottom(); y += part.height())
            for (int x = dest.left(); x <= dest.right(); x += part.width())
                painter.drawImage(QPoint(x, y), part);
        break;
    case Fit::StretchHorzTileVert: {
        const QImage row = part.scaled(dest.width(), part.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        for (int y = dest.top(); y <= dest.bottom(); y += row.height())
            painter.drawImage(QPoint(dest.left(), y), row);
        break;
    }
    case Fit::StretchVertTileHorz: {
        const QImage column = part.scaled(part.width(), dest.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        for (int x = dest.left(); x <= dest.right(); x += column.width())
            painter.drawImage(QPoint(x, dest.top()), column);
        break;
    }
    }
    painter.restore();
}

// Right and bottom are exclusive, so 10 to 30 is 20 wide. Corners that coincide or are reversed
// give an empty rectangle, which Place ignores.
QRect FromCorners(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

}  // namespace

bool CreateSkinImage(TPoint LT, TPoint RT, TPoint LB, TPoint RB, TRect C,
                     TPoint NLT, TPoint NRT, TPoint NLB, TPoint NRB, TRect NC,
                     TBitmap* dest, const TBitmap* picture, TRect R, int width, int height,
                     bool drawClient, bool leftStretch, bool topStretch,
                     bool rightStretch, bool bottomStretch, bool clientStretch,
                     TStretchType stretchType)
{
    if (!dest || width <= 0 || height <= 0)
        return false;
    if (picture) {
        dest->SetPixelFormat(picture->PixelFormat() == pf32bit ? pf32bit : pfDevice);
        dest->SetAlphaFormat(picture->AlphaFormat());
    }
    // Resizing comes before the picture checks, so a call that returns false below has still
    // changed the size of dest. It must also precede the painter, which works on the resized
    // image.
    dest->SetSize(width, height);
    if (!picture || picture->Empty() || RB.X == LT.X || RB.Y == LT.Y)
        return false;

    const QImage& image = picture->Image();
    const int W = R.Width(), H = R.Height();
    const int W2 = width, H2 = height;
    const int ox = R.Left, oy = R.Top;
    // A rectangle of the skin picture given relative to R.
    auto src = [&](int l, int t, int r, int b) { return FromCorners(l + ox, t + oy, r + ox, b + oy); };

    QPainter painter(&dest->Image());
    if (!painter.isActive())
        return false;
    // Source mode overwrites alpha along with colour, so translucent skin pixels are copied as
    // they are and not blended with what dest held.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);

    auto edge = [](bool stretch) { return stretch ? Fit::Stretch : Fit::Tile; };
    // Edges first.
    Place(painter, image, src(LT.X, 0, RT.X, C.Top), FromCorners(NLT.X, 0, NRT.X, NC.Top), edge(topStretch));
    Place(painter, image, src(LB.X, C.Bottom, RB.X, H), FromCorners(NLB.X, NC.Bottom, NRB.X, H2), edge(bottomStretch));
    Place(painter, image, src(0, LT.Y, C.Left, LB.Y), FromCorners(0, NLT.Y, NC.Left, NLB.Y), edge(leftStretch));
    Place(painter, image, src(C.Right, RT.Y, W, RB.Y), FromCorners(NC.Right, NRT.Y, W2, NRB.Y), edge(rightStretch));

    // Corner pieces, one to one, two rectangles each.
    Place(painter, image, src(0, 0, LT.X, C.Top), FromCorners(0, 0, NLT.X, NC.Top), Fit::Copy);
    // A corner is an L around the client rectangle. With LT (20,15) and C starting at (5,4), the
    // first strip is 20 wide and 4 high, and this one is 5 wide from 4 down to 15; the rest of the
    // corner belongs to the client part.
    Place(painter, image, src(0, C.Top, C.Left, LT.Y), FromCorners(0, NC.Top, NC.Left, NLT.Y), Fit::Copy);
    Place(painter, image, src(RT.X, 0, W, C.Top), FromCorners(NRT.X, 0, W2, NC.Top), Fit::Copy);
    Place(painter, image, src(C.Right, C.Top, W, RT.Y), FromCorners(NC.Right, NC.Top, W2, NRT.Y), Fit::Copy);
    // The bottom-left corner is split the other way: the side strip runs down to H and the bottom
    // strip starts at C.Left, so the two do not overlap.
    Place(painter, image, src(0, LB.Y, C.Left, H), FromCorners(0, NLB.Y, NC.Left, H2), Fit::Copy);
    Place(painter, image, src(C.Left, C.Bottom, LB.X, H), FromCorners(NC.Left, NC.Bottom, NLB.X, H2), Fit::Copy);
    Place(painter, image, src(RB.X, C.Bottom, W, H), FromCorners(NRB.X, NC.Bottom, W2, H2), Fit::Copy);
    Place(painter, image, src(C.Right, RB.Y, W, C.Bottom), FromCorners(NC.Right, NRB.Y, W2, NC.Bottom), Fit::Copy);

    // The client part last.
    if (drawClient && !NC.IsEmpty()) {
        // stretchType counts only when clientStretch is set; otherwise the client part is tiled.
        Fit fit = Fit::Tile;
        if (clientStretch)
            fit = stretchType == stHorzTop ? Fit::StretchHorzTileVert
                : stretchType == stVertLeft ? Fit::StretchVertTileHorz
                                            : Fit::Stretch;
        Place(painter, image, src(C.Left, C.Top, C.Right, C.Bottom), FromCorners(NC.Left, NC.Top, NC.Right, NC.Bottom), fit);
    }
    // True means the composition ran; pieces that Place skipped are not reported.
    return true;
}
