/*
 * Turns the layer's drawing calls into QPainter calls. They all go through painter_, which points
 * either to the painter in owned_, made for an image, or to a lent one. Without a usable target it
 * stays null and the calls that draw, clip or set hints return an error status, but MeasureString
 * works from the font alone.
 */
#include "platform/gdiplus/GdiplusGraphics.h"

#include <QFontMetricsF>
#include <QPainter>

namespace Gdiplus {

namespace {
QColor ToQColor(Color c) { return QColor(c.GetR(), c.GetG(), c.GetB(), c.GetA()); }
}  // namespace

Graphics::Graphics(Bitmap* target) : Graphics(target ? &target->Image() : nullptr) {}

Graphics::Graphics(QImage* target)
{
    // A painter cannot start on an image without pixels, so a null or empty image leaves painter_
    // null.
    if (target && !target->isNull()) {
        owned_ = std::make_unique<QPainter>(target);
        painter_ = owned_.get();
    }
    SetSmoothingMode(SmoothingModeNone);
}

// owned_ stays empty, so the lent painter is not destroyed here and must outlive this object. Its
// smoothing hints are switched off at once and are not put back at the end.
Graphics::Graphics(QPainter* lent) : painter_(lent) { SetSmoothingMode(SmoothingModeNone); }

// Defined here because the header only declares QPainter, and deleting it needs the full type.
Graphics::~Graphics() = default;

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    // Stored before the painter is checked, so the getter returns the requested mode even after an
    // error.
    smoothing_ = mode;
    if (!painter_) return GenericError;
    const bool smooth = mode == SmoothingModeHighQuality || mode == SmoothingModeAntiAlias;
    painter_->setRenderHint(QPainter::Antialiasing, smooth);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint)
{
    textHint_ = hint;
    if (!painter_) return GenericError;
    painter_->setRenderHint(QPainter::TextAntialiasing,
                            hint == TextRenderingHintAntiAlias || hint == TextRenderingHintAntiAliasGridFit);
    return Ok;
}

Status Graphics::DrawImage(const Bitmap* bitmap, const RectF& dest)
{
    if (!painter_ || !bitmap) return InvalidParameter;
    painter_->drawImage(dest.ToQt(), bitmap->Image());
    return Ok;
}

Status Graphics::DrawImage(const Bitmap* bitmap, const RectF& dest, float srcX, float srcY, float srcWidth,
                           float srcHeight)
{
    if (!painter_ || !bitmap) return InvalidParameter;
    // The source rectangle is in the bitmap's pixels and is scaled to fit the destination.
    painter_->drawImage(dest.ToQt(), bitmap->Image(), QRectF(srcX, srcY, srcWidth, srcHeight));
    return Ok;
}

Status Graphics::FillRectangle(const SolidBrush& brush, const RectF& rect)
{
    if (!painter_) return InvalidParameter;
    painter_->fillRect(rect.ToQt(), ToQColor(brush.color));
    return Ok;
}

int Graphics::AlignmentFlags(const StringFormat& format)
{
    // Word wrap is always on; near alignment in both directions means the top left corner.
    int flags = Qt::TextWordWrap;
    flags |= format.alignment == StringAlignmentCenter ? Qt::AlignHCenter
             : format.alignment == StringAlignmentFar  ? Qt::AlignRight
                                                       : Qt::AlignLeft;
    flags |= format.lineAlignment == StringAlignmentCenter ? Qt::AlignVCenter
             : format.lineAlignment == StringAlignmentFar  ? Qt::AlignBottom
                                                           : Qt::AlignTop;
    return flags;
}

Status Graphics::DrawString(const std::string& text, const Font& font, const RectF& layout,
                            const StringFormat& format, const SolidBrush& brush)
{
    if (!painter_) return InvalidParameter;
    // Saving and restoring keeps this font and pen from leaking into later drawing, which matters
    // for a lent painter.
    painter_->save();
    painter_->setFont(font.ToQt());
    painter_->setPen(ToQColor(brush.color));
    painter_->drawText(layout.ToQt(), AlignmentFlags(format), QString::fromStdString(text));
    painter_->restore();
    return Ok;
}

Status Graphics::MeasureString(const std::string& text, const Font& font, const RectF& layout,
                               const StringFormat& format, RectF* bounding, int* linesFilled)
{
    const QFontMetricsF metrics(font.ToQt());
    const QRectF box = metrics.boundingRect(layout.ToQt(), AlignmentFlags(format), QString::fromStdString(text));
    if (bounding) *bounding = RectF::FromQt(box);
    // Rounded to the nearest line: a box 47 high with a spacing of 16 gives 2.94, so 3 lines.
    if (linesFilled) *linesFilled = metrics.lineSpacing() > 0 ? int(box.height() / metrics.lineSpacing() + 0.5) : 0;
    return Ok;
}

Status Graphics::SetClip(const RectF& rect)
{
    if (!painter_) return InvalidParameter;
    painter_->setClipRect(rect.ToQt());
    return Ok;
}

Status Graphics::ResetClip()
{
    if (!painter_) return InvalidParameter;
    // Turns clipping off altogether, including a clip that a lent painter had before SetClip.
    painter_->setClipping(false);
    return Ok;
}

}  // namespace Gdiplus
