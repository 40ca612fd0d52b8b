// A graphic over a GDI+ bitmap: drawn scaled with its alpha, resized by bilinear resampling.
// A picture enters only through SetGdiplusBitmap.
#pragma once

#include "platform/vcl/Types.h"

#include <memory>

namespace Gdiplus {
class Bitmap;
}
class TCanvas;

class TGdiplusGraphic {
public:
    TGdiplusGraphic();
    virtual ~TGdiplusGraphic();
    TGdiplusGraphic(const TGdiplusGraphic&) = delete;
    TGdiplusGraphic& operator=(const TGdiplusGraphic&) = delete;

    // Takes the bitmap over; the one held before is freed (unless it is the same).
    virtual void SetGdiplusBitmap(Gdiplus::Bitmap* bitmap);
    virtual void Draw(TCanvas* canvas, const TRect& rect) const;
    virtual bool GetEmpty() const;
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    // Negative values are ignored; the picture is resampled to the new size.
    virtual void SetWidth(int width);
    virtual void SetHeight(int height);

    Gdiplus::Bitmap* GetGdiplusBitmap() const { return bitmap_.get(); }

private:
    void Resize(int width, int height);

    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
};
