// A drawing surface of the layer over QPainter: on a bitmap, or on a painter lent by a widget's
// paint pass. Smoothing modes map to antialiasing, the text hint to antialiased glyphs.
#pragma once

#include "platform/gdiplus/GdiplusBitmap.h"
#include "platform/gdiplus/GdiplusFont.h"
#include "platform/gdiplus/GdiplusTypes.h"

#include <memory>
#include <string>

class QPainter;

namespace Gdiplus {

class Graphics {
public:
    explicit Graphics(Bitmap* target);
    explicit Graphics(QImage* target);
    // Draws with a painter someone else owns (a widget's paint pass).
    explicit Graphics(QPainter* lent);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Status SetPageUnit(Unit) { return Ok; }
    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return smoothing_; }
    Status SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const { return textHint_; }

    // The bitmap stretched into the rectangle.
    Status DrawImage(const Bitmap* bitmap, const RectF& dest);
    // A part of the bitmap into the rectangle.
    Status DrawImage(const Bitmap* bitmap, const RectF& dest, float srcX, float srcY, float srcWidth, float srcHeight);
    Status FillRectangle(const SolidBrush& brush, const RectF& rect);
    // Text (UTF-8) laid out in the rectangle, word-wrapped, aligned by the format.
    Status DrawString(const std::string& text, const Font& font, const RectF& layout, const StringFormat& format,
                      const SolidBrush& brush);
    // The box the text takes in the rectangle, and how many lines it fills.
    Status MeasureString(const std::string& text, const Font& font, const RectF& layout, const StringFormat& format,
                         RectF* bounding, int* linesFilled = nullptr);

    Status SetClip(const RectF& rect);
    Status ResetClip();

    // The painter, for drawing the layer has no call for (text with coloured ranges).
    QPainter* Painter() const { return painter_; }
    static int AlignmentFlags(const StringFormat& format);

private:
    std::unique_ptr<QPainter> owned_;
    QPainter* painter_ = nullptr;
    SmoothingMode smoothing_ = SmoothingModeNone;
    TextRenderingHint textHint_ = TextRenderingHintSystemDefault;
};

}  // namespace Gdiplus
