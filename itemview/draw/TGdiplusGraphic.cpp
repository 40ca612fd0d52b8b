/*
 * Holds one bitmap, draws it smoothly scaled into a rectangle and resizes it by replacing it with
 * a resampled copy. Without a bitmap both sizes read as 0, which makes Draw and the size setters
 * do nothing.
 */
#include "itemview/draw/TGdiplusGraphic.h"

#include "platform/gdiplus/GdiplusBitmap.h"
#include "platform/vcl/Graphics.h"

#include <QPainter>

TGdiplusGraphic::TGdiplusGraphic() = default;
TGdiplusGraphic::~TGdiplusGraphic() = default;

void TGdiplusGraphic::SetGdiplusBitmap(Gdiplus::Bitmap* bitmap)
{
    // The object owns the bitmap, and resetting to the pointer already held would delete it and
    // keep a dangling one.
    if (bitmap == bitmap_.get())
        return;
    bitmap_.reset(bitmap);
}

void TGdiplusGraphic::Draw(TCanvas* canvas, const TRect& rect) const
{
    if (!canvas || GetWidth() < 1 || GetHeight() < 1)
        return;
    canvas->Paint([&](QPainter& p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), bitmap_->Image());
    });
}

bool TGdiplusGraphic::GetEmpty() const
{
    return GetWidth() == 0 || GetHeight() == 0;
}

int TGdiplusGraphic::GetWidth() const
{
    return bitmap_ ? bitmap_->GetWidth() : 0;
}

int TGdiplusGraphic::GetHeight() const
{
    return bitmap_ ? bitmap_->GetHeight() : 0;
}

void TGdiplusGraphic::SetWidth(int width)
{
    if (bitmap_ && width >= 0)
        Resize(width, GetHeight());
}

void TGdiplusGraphic::SetHeight(int height)
{
    if (bitmap_ && height >= 0)
        Resize(GetWidth(), height);
}

// Callers must have checked bitmap_. Each call resamples the current pixels, so setting width and
// then height scales twice, and detail lost by shrinking does not return.
void TGdiplusGraphic::Resize(int width, int height)
{
    QImage scaled = width > 0 && height > 0
                        ? bitmap_->Image().scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        : QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    bitmap_ = std::make_unique<Gdiplus::Bitmap>(scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}
