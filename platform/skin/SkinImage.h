// The nine-part skin composer: builds a picture of a new size from a rectangle of a skin
// picture, keeping the corner pieces at their size and stretching (or tiling) the edges and
// the client part.
#pragma once

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Types.h"

// How a stretched client part is scaled: in both directions, or in one and tiled in the other.
enum TStretchType : int { stFull = 0, stHorzTop = 1, stVertLeft = 2 };

// Composes dest (resized to width x height) from the rectangle R of picture.
// LT, RT, LB, RB are the inner corners of the four corner pieces and C the client rectangle,
// relative to R's top-left; NLT..NRB and NC are where they go in dest. An edge or the client
// part whose stretch flag is clear is tiled instead of stretched; drawClient clear leaves the
// client area as it is. Returns false, leaving dest unpainted, when the pieces are degenerate
// (RB.X == LT.X or RB.Y == LT.Y), the picture is empty or there is nothing to compose.
bool CreateSkinImage(TPoint LT, TPoint RT, TPoint LB, TPoint RB, TRect C,
                     TPoint NLT, TPoint NRT, TPoint NLB, TPoint NRB, TRect NC,
                     TBitmap* dest, const TBitmap* picture, TRect R, int width, int height,
                     bool drawClient = true, bool leftStretch = true, bool topStretch = true,
                     bool rightStretch = true, bool bottomStretch = true, bool clientStretch = true,
                     TStretchType stretchType = stFull);
