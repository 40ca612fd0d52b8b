// Reference-counted holders of one picture, so that several sub-controls share it without
// copying. A container starts with its creator's reference and frees itself (and its picture)
// on the last Release.
#pragma once

#include "itemview/draw/TGdiplusGraphic.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/PngImage.h"
#include "platform/vcl/Types.h"

class TCanvas;

class JuvGraphicContainer {
public:
    JuvGraphicContainer() = default;
    JuvGraphicContainer(const JuvGraphicContainer&) = delete;
    JuvGraphicContainer& operator=(const JuvGraphicContainer&) = delete;

    int AddRef() { return ++refCount_; }
    // Destroys the container when the last reference goes, and then answers 0.
    int Release();

    // What the holders use of the picture.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void Draw(TCanvas* canvas, const TRect& rect) const = 0;

protected:
    virtual ~JuvGraphicContainer() = default;

private:
    int refCount_ = 1;
};

class JuvBitmapContainer : public JuvGraphicContainer {
public:
    TBitmap* GetGraphic() { return &bitmap_; }
    int GetWidth() const override { return bitmap_.Width(); }
    int GetHeight() const override { return bitmap_.Height(); }
    void Draw(TCanvas* canvas, const TRect& rect) const override;

private:
    TBitmap bitmap_;
};

class JuvPngContainer : public JuvGraphicContainer {
public:
    TPngImage* GetGraphic() { return &png_; }
    int GetWidth() const override { return png_.Width(); }
    int GetHeight() const override { return png_.Height(); }
    void Draw(TCanvas* canvas, const TRect& rect) const override;

private:
    TPngImage png_;
};

class JuvGdiplusGraphicContainer : public JuvGraphicContainer {
public:
    TGdiplusGraphic* GetGraphic() { return &graphic_; }
    int GetWidth() const override { return graphic_.GetWidth(); }
    int GetHeight() const override { return graphic_.GetHeight(); }
    void Draw(TCanvas* canvas, const TRect& rect) const override { graphic_.Draw(canvas, rect); }

private:
    TGdiplusGraphic graphic_;
};
