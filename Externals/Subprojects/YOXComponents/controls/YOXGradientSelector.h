// TYOXGradientSelector: lets the user pick a gradient. Eight arrows around a preview choose the
// direction; while the pointer is over the preview two swatches appear, at the start and at the
// end side, that open a colour dialog for the start and the end colour.
#pragma once

#include "platform/vcl/GraphicControl.h"

#include <array>
#include <functional>

class QPainterPath;

enum TYOXGradientType : uint8_t {
    fromTop,
    fromTopRight,
    fromRight,
    fromDownRight,
    fromDown,
    fromDownLeft,
    fromLeft,
    fromTopLeft
};

// A closed figure through the points made of a cardinal spline (tension 0.5) and a straight
// line back to the first point: the shape the selector tests hits against.
QPainterPath CardinalFigure(const std::vector<TPoint>& points);

class TYOXGradientSelector : public TGraphicControl {
public:
    explicit TYOXGradientSelector(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXGradientSelector() override;

    TYOXGradientType GradientType() const { return gradientType_; }
    // Recomputes the gradient points; the next paint shows the change.
    void SetGradientType(TYOXGradientType value);
    TColor StartColor() const { return startColor_; }
    void SetStartColor(TColor value);
    TColor EndColor() const { return endColor_; }
    void SetEndColor(TColor value);
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor value);

    // The colour dialog: called with the colour it last returned, true when confirmed. By
    // default a modal colour dialog of the window system.
    std::function<bool(TColor& colour)> ColorDialog;

    TPoint GradientStart() const { return start_; }
    TPoint GradientEnd() const { return end_; }
    TRect PreviewRect() const;
    // The three points of a type's arrow, tip first.
    std::array<TPoint, 3> ArrowPoints(TYOXGradientType type) const;
    // The swatch square at the side or corner of a type's arrow.
    TRect SwatchRect(TYOXGradientType type) const;
    // The start swatch (at the chosen arrow) and the end swatch (opposite).
    TRect StartSwatch() const { return SwatchRect(gradientType_); }
    TRect EndSwatch() const { return SwatchRect(static_cast<TYOXGradientType>((gradientType_ + 4) % 8)); }
    bool Hover() const { return hover_; }

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;

protected:
    void Paint() override;
    void Resize() override;
    void CMMouseLeave() override;

private:
    bool InArrow(TYOXGradientType type, int x, int y) const;
    bool InRect(const TRect& r, int x, int y) const;
    bool InHoverArea(int x, int y) const;

    TColor startColor_ = clWhite;
    TColor endColor_ = 0xF0CAA6;
    TColor borderColor_ = clBtnShadow;
    TYOXGradientType gradientType_ = fromTop;
    TPoint start_, end_;
    int arrowSize_ = 10;
    int swatchSize_ = 20;
    bool hover_ = false;
    TColor lastDialogColor_ = clBlack;
};
