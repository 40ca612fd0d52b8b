/*
 * Links a control to an object of the current skin and paints it from that object or in a built-in
 * look. The skin data and the name lead to an index kept in d; SkinObject turns it into a pointer
 * at each use, and Paint and PaintImage choose the painter by whether that pointer is null.
 * Skinned faces go through ComposeSkinImage, which fits the corner points to the control's size.
 * The control registers with its skin data to hear of reloads and of its end.
 */
#include "platform/skin/SkinCustomControl.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinImage.h"
#include "platform/vcl/Bitmap.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QWidget>

class TspSkinCustomControlPrivate {
public:
    TspSkinData* skinData = nullptr;
    std::string skinDataName;
    TFont defaultFont;
    bool useSkinFont = true;
    int index = -1;
};

TspSkinCustomControl::TspSkinCustomControl(TComponent* owner, QWidget* parent)
    : TCustomControl(owner, parent), d(std::make_unique<TspSkinCustomControlPrivate>())
{
}

TspSkinCustomControl::~TspSkinCustomControl()
{
    if (d->skinData) d->skinData->RemoveSkinAware(this);
}

TspSkinData* TspSkinCustomControl::SkinData() const { return d->skinData; }

void TspSkinCustomControl::SetSkinData(TspSkinData* skinData)
{
    if (d->skinData == skinData) return;
    if (d->skinData) d->skinData->RemoveSkinAware(this);
    d->skinData = skinData;
    if (skinData) skinData->AddSkinAware(this);
    ChangeSkinData();
}

const std::string& TspSkinCustomControl::SkinDataName() const { return d->skinDataName; }

void TspSkinCustomControl::SetSkinDataName(const std::string& name)
{
    d->skinDataName = name;
    ChangeSkinData();
}

TFont* TspSkinCustomControl::DefaultFont() { return &d->defaultFont; }
bool TspSkinCustomControl::UseSkinFont() const { return d->useSkinFont; }
void TspSkinCustomControl::SetUseSkinFont(bool use) { d->useSkinFont = use; }

TspDataSkinControl* TspSkinCustomControl::SkinObject() const
{
    return d->skinData && d->index >= 0 ? d->skinData->Ctrl(d->index) : nullptr;
}

int TspSkinCustomControl::SkinIndex() const { return d->index; }

// Until ChangeSkinData finds the new index, a paint uses the built-in look instead of an index
// from the old skin.
void TspSkinCustomControl::BeginChangeSkinData() { d->index = -1; }

void TspSkinCustomControl::ChangeSkinData()
{
    d->index = d->skinData && !d->skinData->Empty() ? d->skinData->GetControlIndex(d->skinDataName) : -1;
    RePaint();
}

// The skin data is going away, so the control drops it without unregistering, and the destructor
// then finds null.
void TspSkinCustomControl::SkinDataRemoved(TspSkinData*)
{
    d->skinData = nullptr;
    d->index = -1;
    RePaint();
}

void TspSkinCustomControl::RePaint() { Invalidate(); }

void TspSkinCustomControl::Paint()
{
    if (SkinObject()) CreateControlSkinImage(PaintBuffer());
    else CreateControlDefaultImage(PaintBuffer());
}

std::unique_ptr<TBitmap> TspSkinCustomControl::PaintImage()
{
    // A control of zero width or height still gets a bitmap of at least one pixel each way.
    auto bitmap = std::make_unique<TBitmap>(std::max(1, Width()), std::max(1, Height()), pf32bit);
    if (SkinObject()) CreateControlSkinImage(bitmap.get());
    else CreateControlDefaultImage(bitmap.get());
    return bitmap;
}

void TspSkinCustomControl::CreateControlDefaultImage(TBitmap* bitmap)
{
    TCanvas* canvas = bitmap->Canvas();
    canvas->Font()->Assign(d->defaultFont);
    canvas->Brush()->Color = clWindow;
    canvas->FillRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
    canvas->Brush()->Color = clBtnShadow;
    canvas->FrameRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
}

// Needs a SkinObject() that is not null, which Paint and PaintImage check. An object of another
// class gives a null custom, and ComposeSkinImage then returns false.
void TspSkinCustomControl::CreateControlSkinImage(TBitmap* bitmap)
{
    const auto* custom = dynamic_cast<const TspDataSkinCustomControl*>(SkinObject());
    if (!ComposeSkinImage(bitmap, custom, SkinObject()->SkinRect)) CreateControlDefaultImage(bitmap);
}

bool TspSkinCustomControl::DrawSkinFace(TBitmap* bitmap, const TspDataSkinCustomControl* object, const TRect& r) const
{
    // Rounded corners let the parent show through.
    DrawParentBackground(bitmap);
    // The face is composed on a transparent bitmap of its own and laid over the parent's
    // background, so its transparent pixels do not erase it.
    TBitmap face(bitmap->Width(), bitmap->Height(), pf32bit);
    face.Image().fill(Qt::transparent);
    if (!ComposeSkinImage(&face, object, r)) return false;
    bitmap->Canvas()->DrawImage(0, 0, face.Image());
    return true;
}

bool TspSkinCustomControl::ComposeSkinImage(TBitmap* bitmap, const TspDataSkinCustomControl* custom, const TRect& r) const
{
    const TBitmap* picture = d->skinData && custom ? d->skinData->Picture(custom->PictureIndex) : nullptr;
    if (!picture || r.IsEmpty()) return false;
    const int w = bitmap->Width(), h = bitmap->Height();
    // The growth over the skin rect moves the right and lower points: a 60 by 20 rect on a 100 by
    // 30 control gives dx 40 and dy 10, so a right corner point at x 55 goes to 95 while the left
    // ones keep their x. A control smaller than the rect gives negative values.
    const int dx = w - r.Width(), dy = h - r.Height();
    const TRect c = custom->ClientRect;
    return CreateSkinImage(
        custom->LTPoint, custom->RTPoint, custom->LBPoint, custom->RBPoint, c, custom->LTPoint,
        TPoint(custom->RTPoint.X + dx, custom->RTPoint.Y), TPoint(custom->LBPoint.X, custom->LBPoint.Y + dy),
        TPoint(custom->RBPoint.X + dx, custom->RBPoint.Y + dy), TRect(c.Left, c.Top, c.Right + dx, c.Bottom + dy),
        bitmap, picture, r, w, h, true, custom->LeftStretch, custom->TopStretch, custom->RightStretch,
        custom->BottomStretch, custom->StretchEffect, static_cast<TStretchType>(custom->StretchType));
}

// The region is the control's geometry in parent coordinates and is drawn at the bitmap's origin,
// so a control at (40, 10) gets the parent's pixels from (40, 10) on. Without a parent the bitmap
// is left as it is.
void TspSkinCustomControl::DrawParentBackground(TBitmap* bitmap) const
{
    QWidget* parent = Widget() ? Widget()->parentWidget() : nullptr;
    if (!parent) return;
    QImage& image = bitmap->Image();
    QPainter painter(&image);
    // The parent's own background only: its children (this control among them) are not drawn.
    parent->render(&painter, QPoint(), QRegion(Widget()->geometry()), QWidget::DrawWindowBackground);
}
