/*
 * Draws a skin rectangle as nine pieces, each cut from the source and put onto the target by
 * Blend, with Strip tiling the parts that are not stretched. JuvCreateSkinImage paints the pieces
 * straight onto its target. JuvDrawSkinRect instead has a temporary bitmap rendered at the final
 * size and hands it to JuvPutImage, which can leave out the client part. Input that does not fit
 * together ends a routine with nothing drawn and no error reported.
 */
#include "itemview/draw/JuvSkinImage.h"

#include "itemview/draw/JuvRects.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Graphics.h"

#include <QPainter>

#include <algorithm>

namespace {

// QRect is built from a width and height, and its own right() is one less than left() + width(),
// so the code here adds the width to get an exclusive edge.
QRect Q(int l, int t, int r, int b)
{
    return QRect(l, t, r - l, b - t);
}

// One piece from the source onto the target, scaled without smoothing as a stretch copy does.
void Blend(QPainter& p, const QImage& source, const QRect& from, const QRect& to, JuvBlendFunction blend)
{
    // A skin without a border on some side yields pieces of zero width or height, which are simply
    // passed over.
    if (from.width() <= 0 || from.height() <= 0 || to.width() <= 0 || to.height() <= 0)
        return;
    QImage part = source.copy(from);
    // Source mode replaces the target's pixels, alpha included, where SourceOver would let the old
    // target show through transparent ones.
    if (blend.AlphaFormat == 0 && blend.SourceConstantAlpha == 255) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
    } else {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // RGB32 carries no alpha channel, so only the constant alpha weighs in the blend.
        if (blend.AlphaFormat == 0)
            part = part.convertToFormat(QImage::Format_RGB32);
    }
    // Set for each piece because the painter is shared by all of them; 255 gives 1.0 and 51 gives
    // 0.2.
    p.setOpacity(blend.SourceConstantAlpha / 255.0);
    // Scaling happens after the piece is cut out, so pixels of neighbouring pieces cannot bleed
    // into it.
    if (part.size() != to.size())
        part = part.scaled(to.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    p.drawImage(to.topLeft(), part);
}

// A strip drawn stretched, or tiled along one axis (each tile cut at the strip's end and
// stretched across the other axis).
void Strip(QPainter& p, const QImage& source, const QRect& from, const QRect& to, bool stretch, bool horizontal,
           JuvBlendFunction blend)
{
    if (stretch) {
        Blend(p, source, from, to, blend);
        return;
    }
    const int tile = horizontal ? from.width() : from.height();
    const int start = horizontal ? to.left() : to.top();
    const int end = horizontal ? to.left() + to.width() : to.top() + to.height();
    // A tile without extent would never advance the loop below.
    if (tile <= 0)
        return;
    for (int s = start; s < end; s += tile) {
        // The last tile is shortened in source and target alike, so it is cut rather than
        // squeezed: tiles of 10 over a strip of 25 come out as 10, 10 and 5.
        const int size = std::min(s + tile, end) - s;
        if (horizontal)
            Blend(p, source, QRect(from.left(), from.top(), size, from.height()), QRect(s, to.top(), size, to.height()), blend);
        else
            Blend(p, source, QRect(from.left(), from.top(), from.width(), size), QRect(to.left(), s, to.width(), size), blend);
    }
}

bool Degenerate(TPoint lt, TPoint rb, int w, int h)
{
    // The client part must be at least one pixel each way. With borders of 10 on the left and
    // right, a target 20 wide puts both points at 10 and is refused, while 21 is accepted.
    return rb.X <= lt.X || rb.Y <= lt.Y || rb.X > w || rb.Y > h;
}

}  // namespace

void JuvCreateSkinImage(const TBitmap* source, const TRect& sourceRect, TPoint sourceLT, TPoint sourceRB,
                        TBitmap* dest, const TRect& destRect, JuvBlendFunction blend)
{
    // The right and bottom borders are measured in the source and taken off the target's size: a
    // source 30 wide with its right border starting at 20 has a border of 10, so in a target 100
    // wide it starts at 90.
    const TPoint destRB(destRect.Width() - (sourceRect.Width() - sourceRB.X),
                        destRect.Height() - (sourceRect.Height() - sourceRB.Y));
    JuvCreateSkinImage(source, sourceRect, sourceLT, sourceRB, dest, destRect, sourceLT, destRB, true, true, true, true,
                       true, true, stFull, blend);
}

void JuvCreateSkinImage(const TBitmap* source, const TRect& sourceRect, TPoint sLT, TPoint sRB, TBitmap* dest,
                        const TRect& destRect, TPoint dLT, TPoint dRB, bool drawClient, bool leftStretch,
                        bool topStretch, bool rightStretch, bool bottomStretch, bool clientStretch,
                        TStretchType stretchType, JuvBlendFunction blend)
{
    if (!source || !dest || source->Empty())
        return;
    const int sw = sourceRect.Width();
    const int sh = sourceRect.Height();
    const int dw = destRect.Width();
    const int dh = destRect.Height();
    // Both point pairs are tested before painting starts, which also guarantees the tiling loop
    // below a tile height above zero.
    if (Degenerate(sLT, sRB, sw, sh) || Degenerate(dLT, dRB, dw, dh))
        return;
    const QImage image = source->DrawableImage();
    // Source pieces in picture coordinates, target pieces in bitmap coordinates.
    auto S = [&](int l, int t, int r, int b) { return Q(l + sourceRect.Left, t + sourceRect.Top, r + sourceRect.Left, b + sourceRect.Top); };
    auto D = [&](int l, int t, int r, int b) { return Q(l + destRect.Left, t + destRect.Top, r + destRect.Left, b + destRect.Top); };

    dest->Canvas()->Paint([&](QPainter& p) {
        // The four edge strips: the left and right ones tile downwards, the top and bottom ones
        // across.
        Strip(p, image, S(0, sLT.Y, sLT.X, sRB.Y), D(0, dLT.Y, dLT.X, dRB.Y), leftStretch, false, blend);
        Strip(p, image, S(sLT.X, 0, sRB.X, sLT.Y), D(dLT.X, 0, dRB.X, dLT.Y), topStretch, true, blend);
        Strip(p, image, S(sRB.X, sLT.Y, sw, sRB.Y), D(dRB.X, dLT.Y, dw, dRB.Y), rightStretch, false, blend);
        Strip(p, image, S(sLT.X, sRB.Y, sRB.X, sh), D(dLT.X, dRB.Y, dRB.X, dh), bottomStretch, true, blend);

        // The corners are not tiled; they keep their size as long as the target's borders equal
        // the source's, and are scaled otherwise.
        Blend(p, image, S(0, 0, sLT.X, sLT.Y), D(0, 0, dLT.X, dLT.Y), blend);
        Blend(p, image, S(sRB.X, 0, sw, sLT.Y), D(dRB.X, 0, dw, dLT.Y), blend);
        Blend(p, image, S(0, sRB.Y, sLT.X, sh), D(0, dRB.Y, dLT.X, dh), blend);
        Blend(p, image, S(sRB.X, sRB.Y, sw, sh), D(dRB.X, dRB.Y, dw, dh), blend);

        // This leaves only the paint callback, with the frame already drawn.
        if (!drawClient)
            return;
        const QRect from = S(sLT.X, sLT.Y, sRB.X, sRB.Y);
        const QRect to = D(dLT.X, dLT.Y, dRB.X, dRB.Y);
        if (clientStretch && stretchType == stFull) {
            Blend(p, image, from, to, blend);
        } else if (clientStretch) {
            // Tiles along one axis and stretches across the other: stHorzTop runs sideways, other
            // types run down.
            Strip(p, image, from, to, false, stretchType == stHorzTop, blend);
        } else {
            // Tiled both ways: rows of tiles, each row tiled across.
            for (int y = to.top(); y < to.top() + to.height(); y += from.height()) {
                const int rowHeight = std::min(y + from.height(), to.top() + to.height()) - y;
                Strip(p, image, QRect(from.left(), from.top(), from.width(), rowHeight),
                      QRect(to.left(), y, to.width(), rowHeight), false, true, blend);
            }
        }
    });
}

void JuvDrawSkinRect(const TBitmap* picture, TBitmap* dest, const TRect& destRect, const TRect& skinRect,
                     TPoint clientLT, TPoint clientRB)
{
    // The two missing corner points are derived from the given two, so the client rectangle and
    // the corners coincide.
    JuvDrawSkinRect(picture, dest, destRect, skinRect, TRect(clientLT, clientRB), clientLT, TPoint(clientRB.X, clientLT.Y),
                    TPoint(clientLT.X, clientRB.Y), clientRB, true);
}

void JuvDrawSkinRect(const TBitmap* picture, TBitmap* dest, const TRect& destRect, const TRect& skinRect,
                     const TRect& clientRect, TPoint lt, TPoint rt, TPoint lb, TPoint rb, bool drawClient)
{
    if (!picture || !dest || destRect.IsEmpty() || skinRect.IsEmpty() || clientRect.IsEmpty() ||
        !JuvCheckSkinRectParam(skinRect, clientRect, lt, rt, lb, rb))
        return;
    // The growth in size, negative when shrinking, moves only right and bottom edges: a skin 30
    // wide with its client at 10-20, drawn 100 wide, grows by 70 and gets its client at 10-90.
    const int dW = destRect.Width() - skinRect.Width();
    const int dH = destRect.Height() - skinRect.Height();
    const TRect newClient(clientRect.Left, clientRect.Top, clientRect.Right + dW, clientRect.Bottom + dH);
    TBitmap image;
    if (!CreateSkinImage(lt, rt, lb, rb, clientRect, lt, TPoint(rt.X + dW, rt.Y), TPoint(lb.X, lb.Y + dH),
                         TPoint(rb.X + dW, rb.Y + dH), newClient, &image, picture, skinRect, destRect.Width(),
                         destRect.Height(), drawClient))
        return;
    JuvPutImage(dest, destRect, &image, {255, 0}, drawClient ? nullptr : &newClient);
}

void JuvPutImage(TBitmap* dest, const TRect& destRect, const TBitmap* image, JuvBlendFunction blend, const TRect* keepClient)
{
    if (!dest || !image || image->Empty())
        return;
    const QImage source = image->DrawableImage();
    dest->Canvas()->Paint([&](QPainter& p) {
        const int w = destRect.Width();
        const int h = destRect.Height();
        auto put = [&](int l, int t, int r, int b) {
            // The same coordinates serve image and target, the latter shifted by destRect's
            // origin, so nothing is scaled here.
            Blend(p, source, Q(l, t, r, b), Q(l + destRect.Left, t + destRect.Top, r + destRect.Left, b + destRect.Top), blend);
        };
        if (!keepClient) {
            put(0, 0, w, h);
            return;
        }
        const TRect& c = *keepClient;
        // The top and bottom bands take the full width and the side pieces only the height between
        // them. No pixel is put twice, which would show when blending.
        put(0, 0, w, c.Top);
        put(0, c.Bottom, w, h);
        put(0, c.Top, c.Left, c.Bottom);
        put(c.Right, c.Top, w, c.Bottom);
    });
}

void JuvScaleRgbByAlpha(TBitmap* bitmap)
{
    if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0)
        return;
    QImage& image = bitmap->Image();
    if (image.format() != QImage::Format_ARGB32)
        return;  // only a 32-bit bitmap has an alpha to scale by
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = row[x];
            const int a = qAlpha(px);
            // Shifting by 8 divides by 256, so 200 at alpha 128 becomes 100 and 255 at full alpha
            // becomes 254. The change is made in place, and a second call would darken the pixels
            // again.
            row[x] = qRgba(qRed(px) * a >> 8, qGreen(px) * a >> 8, qBlue(px) * a >> 8, a);
        }
    }
}
