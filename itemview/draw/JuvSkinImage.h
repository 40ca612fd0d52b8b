// Nine-slice drawing of skin rectangles: the four corners keep their size, the edges and the
// client part stretch (or tile) to the target size.
//
// Points are relative to their rectangle: left-top is the width of the left border and the
// height of the top border; right-bottom is where the right and bottom borders begin.
#pragma once

#include "platform/skin/SkinImage.h"
#include "platform/vcl/Types.h"

#include <cstdint>

class TBitmap;

// How pieces are put onto the target: a constant alpha, and whether the source's own alpha
// counts (AlphaFormat 1) or the source is taken as opaque (0). Constant 255 without per-pixel
// alpha is a plain copy, alpha included.
struct JuvBlendFunction {
    uint8_t SourceConstantAlpha = 255;
    uint8_t AlphaFormat = 1;
};

// Every part stretched, the client drawn, the right and bottom borders kept at their widths.
void JuvCreateSkinImage(const TBitmap* source, const TRect& sourceRect, TPoint sourceLT, TPoint sourceRB,
                        TBitmap* dest, const TRect& destRect, JuvBlendFunction blend);
void JuvCreateSkinImage(const TBitmap* source, const TRect& sourceRect, TPoint sourceLT, TPoint sourceRB,
                        TBitmap* dest, const TRect& destRect, TPoint destLT, TPoint destRB, bool drawClient,
                        bool leftStretch, bool topStretch, bool rightStretch, bool bottomStretch, bool clientStretch,
                        TStretchType stretchType, JuvBlendFunction blend);

// A skin rectangle of a picture drawn into a rectangle of a bitmap, the client part included.
void JuvDrawSkinRect(const TBitmap* picture, TBitmap* dest, const TRect& destRect, const TRect& skinRect,
                     TPoint clientLT, TPoint clientRB);
// With drawClient off, the target's pixels under the client part are kept.
void JuvDrawSkinRect(const TBitmap* picture, TBitmap* dest, const TRect& destRect, const TRect& skinRect,
                     const TRect& clientRect, TPoint lt, TPoint rt, TPoint lb, TPoint rb, bool drawClient);

// Puts an image (of destRect's size) onto a bitmap: blended, or copied; with a client rectangle
// (relative to destRect) that is not to be drawn, only the frame around it.
void JuvPutImage(TBitmap* dest, const TRect& destRect, const TBitmap* image, JuvBlendFunction blend,
                 const TRect* keepClient = nullptr);

// Blue, green and red scaled by alpha (value x alpha / 256), alpha kept.
void JuvScaleRgbByAlpha(TBitmap* bitmap);
