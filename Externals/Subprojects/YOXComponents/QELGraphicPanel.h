// The graphic panel: a cached background (panel colour and a stretched picture) with the items
// of its collection painted over it in order, scaled from the design size by ShowStyle. The
// mouse drives each item's Hot, Pressed and Selected states; a click reports the item pressed
// and released on (null when they differ).
#pragma once

#include "Externals/Subprojects/YOXComponents/QELBitmapGraphicControl.h"
#include "Externals/Subprojects/YOXComponents/QELGraphicControls.h"
#include "platform/vcl/Graphics.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>

class TspPngImageList;
class TQELCustomGraphicPanelPrivate;

enum TShowStyle { ssNormal = 0, ssProportional = 1, ssKeepAspect = 2 };
enum SmoothingQualityMode { sqmNone = 0, sqmHighSpeed = 1, sqmHighQuality = 2 };

class TQELCustomGraphicPanel : public TBitmapGraphicControl {
public:
    explicit TQELCustomGraphicPanel(TComponent* owner, QWidget* parent = nullptr);
    ~TQELCustomGraphicPanel() override;

    TQELGraphicControls* GraphicControls() const;
    TColor Color() const;
    void SetColor(TColor color);
    std::string Hint;  // the panel's own hint
    bool ShowOnlyControlsHint = true;

    int StartWidth() const;
    void SetStartWidth(int width);
    int StartHeight() const;
    void SetStartHeight(int height);
    TShowStyle ShowStyle() const;
    void SetShowStyle(TShowStyle style);
    SmoothingQualityMode Smoothing() const;
    void SetSmoothing(SmoothingQualityMode mode);
    void SetBackgroundImage(const QImage& image);
    void SetBackgroundImages(TspPngImageList* list);
    void SetBackgroundImageIndex(int index);
    Gdiplus::RectF WorkRect() const;

    TQELGraphicControl* GetActiveControl() const;
    void BeginUpdate();
    void EndUpdate();
    // The panel rendered at a size (the layout follows for the duration).
    QImage GetSnapShot(int width, int height);
    void Loaded() override;
    // A list that goes away: the panel and its items forget it.
    void RemoveImageList(TspPngImageList* list);

    std::function<void(TQELGraphicControl* control, TControlStatuses oldStatuses)> OnChangeStatus;
    std::function<void(TComponent* sender, TQELGraphicControl* control)> OnClick;
    std::function<void(TComponent* sender, TQELGraphicControl* control)> OnDblClick;
    std::function<void(TQELGraphicControl* control, int x, int y, bool& mouseEnter)> OnControlMouseEnter;

    // The mouse, as the panel's window receives it (public for the program's own use and tests).
    void MouseDown(Qt::MouseButton button, int x, int y) override;
    void MouseUp(Qt::MouseButton button, int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseLeave() override;
    void Click() override;
    void DblClick() override;
    std::string HintAt(int x, int y) override;

protected:
    void PaintGdi(Gdiplus::Graphics& graphics, const Gdiplus::RectF& rect) override;
    void Resize() override;

private:
    bool ControlContainsPoint(TQELGraphicControl* item, float x, float y);
    void ChangeItem(TQELLink* link);
    void RepaintControl(TQELGraphicControl* item);
    void ChangeStatus(TQELGraphicControl* item, TControlStatuses old);
    void UpdateCursor();
    void RebuildBackground();
    void SetLayoutSize(int width, int height);
    void SetWorkRect();
    void SetProportionSize();
    void ScaleItem(TQELGraphicControl* item);
    std::unique_ptr<TQELCustomGraphicPanelPrivate> p;
};

class TQELGraphicPanel : public TQELCustomGraphicPanel {
public:
    using TQELCustomGraphicPanel::TQELCustomGraphicPanel;
};
