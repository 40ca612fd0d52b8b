/*
 * Turns a value into its fraction of the range, or a pixel into its fraction of the track, bends
 * that fraction when the power curve is on, and rounds the result. One direction raises to
 * Exponent and the other to its reciprocal, so a change to one curve needs the matching change in
 * the other.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXMTScale.h"

#include <algorithm>
#include <cmath>

// 2.5 gives ceil(2.0) = 2 and -2.5 gives -2, while 2.6 gives ceil(2.1) = 3.
int RoundHalfTowardZero(double v)
{
    const double r = std::ceil(std::fabs(v) - 0.5);
    return static_cast<int>(v < 0 ? -r : r);
}

namespace {
// An exponent below 1 would turn the curve inside out (or divide by zero on the way back).
double Exponent(int exponent) { return std::max(1, exponent); }
}  // namespace

int TYOXMTScale::ValueToPixel(int v, bool clamp, bool position) const
{
    if (lo == hi) return v;
    if (clamp) v = std::clamp(v, lo, hi);
    const double span = static_cast<double>(hi) - lo;
    const double f = position ? (v - static_cast<double>(lo)) / span : v / span;
    // With lo 0, hi 100, width 100 and exponent 4, value 50 lands at 100 * (1 - 0.5^4) = 93.75, so
    // pixel 94.
    double p;
    if (!power || v <= 0 || width <= 1)
        p = width * f;
    else if (hi > 0)
        p = width * (1 - std::pow(1 - f, Exponent(exponent)));
    else
        p = width * std::pow(f, Exponent(exponent));
    return RoundHalfTowardZero(p) + (position ? left : 0);
}

int TYOXMTScale::PixelToValue(int x, bool position) const
{
    if (position) x -= left;
    const double span = static_cast<double>(hi) - lo;
    double e;
    if (width <= 0)
        e = 0;  // a track squeezed to nothing shows only its start
    else if (!power || width <= 1)
        e = static_cast<double>(static_cast<long long>(x) * (static_cast<long long>(hi) - lo)) / width;
    else if (x > width)
        e = span;
    else if (x < 0)
        e = 0;
    else {
        const double f = static_cast<double>(x) / width;
        e = hi > 0 ? span * (1 - std::pow(1 - f, 1 / Exponent(exponent))) : span * std::pow(f, 1 / Exponent(exponent));
    }
    if (position) e += lo;
    return RoundHalfTowardZero(e);
}
