/*
 * Keeps a prepared picture of one percentage and copies it to the control when it is painted.
 * Changes of value, size or skin run RebuildView and then Invalidate, so painting itself is a
 * plain copy. RebuildView draws two rectangles without a usable skin, or else lays a pie-shaped
 * cut of one skin area over another.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXDiskInfoView.h"

#include "Externals/Subprojects/YOXComponents/YOXListSkinData.h"
#include "platform/vcl/Bitmap.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

TYOXDiskInfoView::TYOXDiskInfoView(TComponent* owner, QWidget* parent) : TspSkinCustomControl(owner, parent)
{
    SetControlStyle(TControlStyle{csClickEvents, csDoubleClicks});
    SetSkinDataName("YOXDiskInfoView");
}

TYOXDiskInfoView::~TYOXDiskInfoView() = default;

TYOXDiskInfoViewSkinData* TYOXDiskInfoView::Skin() const { return dynamic_cast<TYOXDiskInfoViewSkinData*>(SkinObject()); }

void TYOXDiskInfoView::SetValue(double value)
{
    if (value == value_) return;
    // The limit also keeps the pie within one full turn.
    value_ = std::clamp(value, 0.0, 100.0);
    RebuildView();
    Invalidate();
}

void TYOXDiskInfoView::SetSkinData(TspSkinData* skinData)
{
    // The base class goes first, so that RebuildView already finds the new skin.
    TspSkinCustomControl::SetSkinData(skinData);
    RebuildView();
    Invalidate();
}

void TYOXDiskInfoView::ChangeSkinData()
{
    TspSkinCustomControl::ChangeSkinData();
    RebuildView();
    Invalidate();
}

void TYOXDiskInfoView::Resize()
{
    TspSkinCustomControl::Resize();
    RebuildView();
    Invalidate();
}

void TYOXDiskInfoView::RebuildView()
{
    ++rebuilds_;
    const TYOXDiskInfoViewSkinData* skin = Skin();
    const TBitmap* picture = skin && SkinData() ? SkinData()->Picture(skin->PictureIndex) : nullptr;
    if (!skin || !picture) {
        // A control without width or height still gets a bitmap of at least one pixel.
        const int w = std::max(1, Width()), h = std::max(1, Height());
        view_ = std::make_unique<TBitmap>(w, h, pf32bit);
        // The value is cut to whole percent before the share is taken.
        const int p = static_cast<int>(static_cast<long long>(Width()) * static_cast<int>(value_) / 100);
        TCanvas* c = view_->Canvas();
        c->Pen()->Color = clBlack;
        c->Brush()->Color = RGB(0, 128, 0);
        c->Rectangle(0, 0, p, h);
        c->Brush()->Color = RGB(255, 0, 0);
        c->Rectangle(p, 0, w, h);
        return;
    }
    const TRect fr = skin->FreeRect, ur = skin->UsedRect;
    const int w = std::max(1, fr.Width()), h = std::max(1, fr.Height());
    const QImage& source = picture->Image();
    // Cut with the size of the free area, not its own, so that both layers match pixel for pixel.
    const QImage used = source.copy(ur.Left, ur.Top, w, h).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result(w, h, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    {
        QPainter p(&result);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The pie is a mask whose colour is replaced below. The angle starts at 180 degrees, and a
        // negative span runs clockwise: a value of 25 gives -1440 sixteenths, a quarter turn from
        // the left to the top.
        p.setBrush(Qt::white);
        // Qt counts angles counter-clockwise in sixteenths of a degree.
        p.drawPie(QRectF(0, 0, w, h), 180 * 16, static_cast<int>(std::lround(-value_ * 3.6 * 16)));
        // SourceIn keeps the used picture only where the pie has painted, with its smoothed edge.
        // The block ends this painter before result is read.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.drawImage(0, 0, used);
    }
    QImage view = source.copy(fr.Left, fr.Top, w, h).convertToFormat(QImage::Format_ARGB32);
    {
        QPainter p(&view);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawImage(0, 0, result);
    }
    view_ = std::make_unique<TBitmap>();
    view_->SetImage(view);
}

void TYOXDiskInfoView::CreateControlDefaultImage(TBitmap* bitmap)
{
    TspSkinCustomControl::CreateControlDefaultImage(bitmap);
    // Covers a first paint that comes before any change has built the picture.
    if (!view_) RebuildView();
    bitmap->Canvas()->Draw(0, 0, view_.get());
}

void TYOXDiskInfoView::CreateControlSkinImage(TBitmap* bitmap)
{
    // The skin picture may have transparent pixels, so the parent's background goes underneath.
    DrawParentBackground(bitmap);
    if (!view_) RebuildView();
    bitmap->Canvas()->Draw(0, 0, view_.get());
}
