/*
 * Computes thumbnail sizes and positions with plain arithmetic; placing reuses the fitting.
 */
#include "Externals/Subprojects/YOXComponents/controls/ThumbnailFit.h"

TSize FitThumbnailSize(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight, int minSize)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || boxWidth <= 0 || boxHeight <= 0) return TSize{0, 0};
    const double ratio = static_cast<double>(sourceHeight) / sourceWidth;
    const double boxRatio = static_cast<double>(boxHeight) / boxWidth;
    // The width is the limit here: 400 x 300 in a 100 x 100 box has ratio 0.75 against 1 and
    // becomes 100 x 75.
    if (boxRatio >= ratio) {
        int h = static_cast<int>(boxWidth * ratio);
        // This gives up the aspect ratio: 1000 x 50 would be 5 high, but becomes 20 with minSize
        // 20.
        if (boxHeight >= minSize && h < minSize) h = minSize;
        return TSize{boxWidth, h};
    }
    int w = static_cast<int>(boxHeight / ratio);
    if (boxWidth >= minSize && w < minSize) w = minSize;
    return TSize{w, boxHeight};
}

TRect PlaceThumbnail(TSize thumbnail, const TRect& box, int minSize)
{
    const int bw = box.Width(), bh = box.Height();
    if (thumbnail.cx <= 0 || thumbnail.cy <= 0) return TRect();
    if (thumbnail.cx < bw && thumbnail.cy < bh) {
        // A 40 x 30 thumbnail in a 100 x 100 box at the origin lands at 30, 35.
        const int left = box.Left + (bw - thumbnail.cx) / 2;
        const int top = box.Top + (bh - thumbnail.cy) / 2;
        return TRect(left, top, left + thumbnail.cx, top + thumbnail.cy);
    }
    const TSize fit = FitThumbnailSize(thumbnail.cx, thumbnail.cy, bw, bh, minSize);
    const int left = box.Left + (bw - fit.cx) / 2;
    const int top = box.Top + (bh - fit.cy) / 2;
    return TRect(left, top, left + fit.cx, top + fit.cy);
}
