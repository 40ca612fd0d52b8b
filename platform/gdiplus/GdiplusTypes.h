// Value types of the 2D drawing layer: rectangles in floating point, ARGB colours, brushes,
// string formats and the drawing modes.
#pragma once

#include <QRectF>

#include <cstdint>

namespace Gdiplus {

enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2 };
// Font and Graphics::SetPageUnit accept a unit but ignore it, so sizes and coordinates are not
// converted.
enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2 };
enum SmoothingMode { SmoothingModeDefault = 0, SmoothingModeHighSpeed = 1, SmoothingModeHighQuality = 2,
                     SmoothingModeNone = 3, SmoothingModeAntiAlias = 4 };
enum TextRenderingHint { TextRenderingHintSystemDefault = 0, TextRenderingHintSingleBitPerPixelGridFit = 1,
                         TextRenderingHintSingleBitPerPixel = 2, TextRenderingHintAntiAliasGridFit = 3,
                         TextRenderingHintAntiAlias = 4 };
// Near means left or top and far means right or bottom, depending on the direction it is used for.
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
// Font style bits.
enum FontStyle { FontStyleRegular = 0, FontStyleBold = 1, FontStyleItalic = 2, FontStyleUnderline = 4,
                 FontStyleStrikeout = 8 };

using ARGB = uint32_t;

// Alpha is in the highest byte, then red, green and blue: 0x80FF0000 is red at about half opacity.
struct Color {
    // The default is opaque black.
    ARGB argb = 0xFF000000;
    constexpr Color() = default;
    constexpr explicit Color(ARGB value) : argb(value) {}
    constexpr uint8_t GetA() const { return uint8_t(argb >> 24); }
    // The cast drops the bits above the channel: 0xFF336699 shifted by 16 is 0xFF33, which leaves
    // 0x33.
    constexpr uint8_t GetR() const { return uint8_t(argb >> 16); }
    constexpr uint8_t GetG() const { return uint8_t(argb >> 8); }
    constexpr uint8_t GetB() const { return uint8_t(argb); }
};

// Holds a corner and a size, not two corners; the default is empty at the origin.
struct RectF {
    float X = 0, Y = 0, Width = 0, Height = 0;
    constexpr RectF() = default;
    constexpr RectF(float x, float y, float w, float h) : X(x), Y(y), Width(w), Height(h) {}
    QRectF ToQt() const { return QRectF(X, Y, Width, Height); }
    // Qt holds doubles here, so narrowing to float can lose precision.
    static RectF FromQt(const QRectF& r) { return RectF(float(r.x()), float(r.y()), float(r.width()), float(r.height())); }
    // Strict overlap: touching edges do not intersect.
    bool IntersectsWith(const RectF& o) const
    {
        // With X 0 and Width 10, a rectangle starting at 10 fails the test 10 < 10 and so does not
        // overlap.
        return o.X + o.Width > X && o.Y + o.Height > Y && o.X < X + Width && o.Y < Y + Height;
    }
    // Compares the floats exactly, without a tolerance.
    friend bool operator==(const RectF&, const RectF&) = default;
};

struct SolidBrush {
    Color color;
    explicit SolidBrush(Color c) : color(c) {}
};

// alignment is the horizontal direction and lineAlignment the vertical one, applied to the text as
// a block.
struct StringFormat {
    StringAlignment alignment = StringAlignmentNear;
    StringAlignment lineAlignment = StringAlignmentNear;
    void SetAlignment(StringAlignment a) { alignment = a; }
    void SetLineAlignment(StringAlignment a) { lineAlignment = a; }
};

}  // namespace Gdiplus
