/*
 * Draws the held picture stretched to a rectangle, skipping a null canvas or empty picture, and
 * deletes a container when its last reference is released.
 */
#include "itemview/draw/JuvGraphicContainer.h"

#include "platform/vcl/Graphics.h"

#include <QImage>

int JuvGraphicContainer::Release()
{
    if (refCount_ > 1)
        return --refCount_;
    delete this;
    return 0;
}

void JuvBitmapContainer::Draw(TCanvas* canvas, const TRect& rect) const
{
    if (canvas && !bitmap_.Empty())
        canvas->StretchDraw(rect, &bitmap_);
}

void JuvPngContainer::Draw(TCanvas* canvas, const TRect& rect) const
{
    if (canvas && !png_.Empty())
        canvas->StretchDrawImage(rect, png_.Image(), TRect(0, 0, png_.Width(), png_.Height()));
}
