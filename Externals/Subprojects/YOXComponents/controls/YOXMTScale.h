// The value <-> pixel arithmetic of one timeline line: a range lo .. hi laid over a track of
// width pixels from left, linear or along a power curve that gives the low values more room.
#pragma once

struct TYOXMTScale {
    int lo = 0, hi = 0;
    int left = 0, width = 0;
    bool power = false;
    int exponent = 4;

    // Pixel of v: v itself for an empty range; with clamp v is first limited to the range. A
    // length (position false) is measured from 0 and does not add the track's left edge.
    int ValueToPixel(int v, bool clamp, bool position) const;
    // Value at pixel x (relative to the track for a length); the inverse of ValueToPixel.
    int PixelToValue(int x, bool position) const;
};

// Rounds to the nearest integer, halves toward zero.
int RoundHalfTowardZero(double v);
