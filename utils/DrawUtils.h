// Drawing helpers of the in-house controls: nine-part skin rectangles, dotted lines, aligned
// text, rectangle comparison and colour-channel shifting.
#pragma once

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Graphics.h"

#include <string>

// Position of a text in a rectangle over a three-by-three grid, row by row: 1 left-top ...
// 9 right-bottom. Any other value counts as 1.
using TYOXAlignStyle = int;

// Paints the rectangle R of the skin picture into the target rectangle T of dest, keeping the
// corner pieces (bounded by the inner corners LT, RT, LB, RB, relative to R) at their size and
// stretching the edges and the client rectangle C; the picture's see-through pixels stay
// see-through. Draws nothing for an empty T, R or C, for
// inconsistent points, or when the pieces cannot be composed.
void DrawSkinRect(const TBitmap* picture, TBitmap* dest, TRect T, TRect R, TRect C,
                  TPoint LT, TPoint RT, TPoint LB, TPoint RB);
// The same with C = (P1, P2) and the corners LT = P1, RT = (P2.X, P1.Y), LB = (P1.X, P2.Y), RB = P2.
void DrawSkinRect(const TBitmap* picture, TBitmap* dest, TRect T, TRect R, TPoint P1, TPoint P2);
// True when C's coordinates and the points lie from 0 to R's width (x) or height (y).
bool CheckCorrectSkinRectParam(TRect R, TRect C, TPoint LT, TPoint RT, TPoint LB, TPoint RB);

// Dotted lines in the canvas's background (brush) colour: dashes of step pixels with gaps of
// step pixels; vertical lines one pixel wide, horizontal ones two pixels high. A step below 1
// draws the whole line.
void DrawDotVertLineRect(TCanvas* canvas, int x, int top, int bottom, int step);
void DrawDotHorizontLineRect(TCanvas* canvas, int y, int left, int right, int step);

// One line of text placed in the rectangle by style, in the font given, on a clear background.
void DrawAlignText(TCanvas* canvas, const std::string& text, TRect rect, const TFont* font, TYOXAlignStyle style);
// The rectangle DrawAlignText draws the text in, for a font of the given height.
TRect AlignTextRect(TRect rect, int fontHeight, TYOXAlignStyle style);

bool CompareRect(const TRect& a, const TRect& b);

// The colour (system colours resolved) with delta added to red, green and blue, each limited
// to 0..255. The result is a plain RGB value.
TColor ColorChannelsChange(TColor color, int delta);

namespace QELUTILS {
TColor ColorChannelsChange(TColor color, int delta);
TColor ColorChannelsChange(TColor color, int redDelta, int greenDelta, int blueDelta);
// The per-channel average, rounded down.
TColor ColorChannelsCombine(TColor first, TColor second);
}  // namespace QELUTILS
