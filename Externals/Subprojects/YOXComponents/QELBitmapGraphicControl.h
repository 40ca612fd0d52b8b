// TBitmapGraphicControl: a windowed control that paints through an off-screen premultiplied
// bitmap of its client size: each paint draws the damaged part into the bitmap (PaintGdi and
// OnDrawGdi), then copies that part to the screen without erasing the background first.
#pragma once

#include "platform/gdiplus/GdiplusGraphics.h"
#include "platform/vcl/Component.h"

#include <qnamespace.h>

#include <functional>
#include <memory>

class QWidget;
class TBitmapGraphicControlPrivate;

class TBitmapGraphicControl : public TComponent {
public:
    explicit TBitmapGraphicControl(TComponent* owner, QWidget* parent = nullptr);
    ~TBitmapGraphicControl() override;

    QWidget* Widget() const;
    // Replaces the off-screen bitmap by one of the client size.
    void CreateBitmap();
    Gdiplus::Bitmap* OffscreenBitmap() const;
    // The bitmap with the control painted into it over its whole area.
    void PaintAll();

    std::function<void(Gdiplus::Graphics* graphics, const Gdiplus::RectF& clip)> OnDrawGdi;

    virtual void Loaded();

protected:
    virtual void PaintGdi(Gdiplus::Graphics& graphics, const Gdiplus::RectF& rect) {}
    virtual void Resize();
    virtual void MouseDown(Qt::MouseButton, int x, int y) {}
    virtual void MouseUp(Qt::MouseButton, int x, int y) {}
    virtual void MouseMove(int x, int y) {}
    virtual void MouseLeave() {}
    virtual void Click() {}
    virtual void DblClick() {}
    // A tooltip is asked for at a point: the text to show ("" for none).
    virtual std::string HintAt(int x, int y) { return {}; }

private:
    friend class BitmapGraphicWidget;
    std::unique_ptr<TBitmapGraphicControlPrivate> d;
};
