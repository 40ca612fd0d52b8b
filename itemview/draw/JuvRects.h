// Rectangle routines of the item-view framework. Rectangles have exclusive right and bottom
// edges, except where a routine says that edges count.
#pragma once

#include "platform/vcl/Types.h"

enum JuvStratchType : int { strNone = 0, strFit = 1, strFill = 2 };

// Edges included.
bool JuvPointInRect(const TRect& r, TPoint p);
// Right and bottom edges excluded.
bool JuvPointInRectStrict(const TRect& r, TPoint p);
// True when both axes overlap. Touching counts when a lies before b, not when b lies before a:
// callers that need one rule for both pass the item first and the probe (a band) second.
bool JuvIsRectsIntersect(const TRect& a, const TRect& b);
// a lies within b, edges included.
bool JuvIsRectInside(const TRect& a, const TRect& b);
// (larger left, larger top, smaller right, smaller bottom), not normalised.
TRect JuvIntersectRects(const TRect& a, const TRect& b);
// A size fitted into (strFit), covering (strFill) or kept in (strNone) a rectangle, centred.
TRect JuvStratchRect(const TRect& r, TSize size, JuvStratchType type);
// The client rectangle and the four corner points lie within the skin rectangle's size.
bool JuvCheckSkinRectParam(const TRect& skinRect, const TRect& clientRect, TPoint lt, TPoint rt, TPoint lb, TPoint rb);
