#include "Externals/Subprojects/YOXComponents/effects/VideoEffectListView.h"

#include "Externals/Subprojects/YOXComponents/effects/TransformEngine.h"
#include "utils/media/MediaData.h"

#include <exception>

void TVideoEffectListItem::SetEffectID(long id)
{
    effectID_ = id;
    UpdateImage();
}

void TVideoEffectListItem::SetParam(long param)
{
    param_ = param;
    UpdateImage();
}

void TVideoEffectListItem::UpdateProgress()
{
    SetProgressValue(Progress() + 0.01);
    if (Progress() > 2.3) SetProgressValue(0);
    UpdateImage();
}

TVideoEffectListView::TVideoEffectListView(TComponent* owner, QWidget* parent) : TDynamicListView(owner, parent)
{
    SetEffectsTypes({vetAdjust, vetSpecial, vetEffect, vetTransform, vetDraw, vetText});
    engine_ = CreateTransformEngine();
}

TVideoEffectListView::~TVideoEffectListView() = default;

std::unique_ptr<TStaticListItem> TVideoEffectListView::CreateListItem()
{
    return std::make_unique<TVideoEffectListItem>(this);
}

void TVideoEffectListView::SetEffectsTypes(const TVideoEffectsTypes& types)
{
    effectsTypes_ = types;
    table_.Categories = VideoEffectScripts::BuildTable(types);
}

void TVideoEffectListView::SetImage(const QImage& image)
{
    image_ = image;
    UpdateVideoDataImage();
}

bool TVideoEffectListView::UpdateVideoDataImage()
{
    overlay_.Reset();
    if (image_.isNull() || image_.width() == 0 || image_.height() == 0) return false;
    const QImage argb = image_.convertToFormat(QImage::Format_ARGB32);
    IQELUncompressedVideoFrame* frame = nullptr;
    if (!Kor3::ByteArrayToVideoData(argb.constBits(), argb.width(), argb.height(), &frame, false) || !frame) return false;
    overlay_ = ComPtr<IUnknown>::Attach(frame);
    return true;
}

void TVideoEffectListView::SetDrawEffectsColor(TColor color)
{
    if (color == drawEffectsColor_) return;
    drawEffectsColor_ = color;
    paintSettingsSent_ = false;
    for (int i = 0; i < GetCount(); ++i)
        if (auto* item = dynamic_cast<TVideoEffectListItem*>(GetItem(i))) item->UpdateImage();
    Invalidate();
}

TVideoEffectListItem* TVideoEffectListView::AddItem(const std::string& caption, long id)
{
    auto* item = dynamic_cast<TVideoEffectListItem*>(TStaticListView::AddItem());
    if (!item) return nullptr;
    item->Caption = caption;
    item->SetEffectID(id);
    item->SetStartProgress(GetStartProgress(id));
    item->SetDefaultProgress(GetDefaultProgress(id));
    return item;
}

void TVideoEffectListView::Fill(long category)
{
    if (category < 0) category = -1;
    BeginUpdate();
    Clear();
    const int n = GetEffectsCount(category);
    for (int i = 0; i < n; ++i) AddItem(GetEffectName(category, i), GetEffectID(category, i));
    if (GetCount() > 0) {
        SetSelectedIndex(0);
        SetFocusedIndex(0);
    }
    EndUpdate();
}

void TVideoEffectListView::LargeImagesChange()
{
    sample_.Reset();
    sample_ = ImageListFrame(LargeImages(), 0);
    for (int i = 0; i < GetCount(); ++i)
        if (auto* item = dynamic_cast<TVideoEffectListItem*>(GetItem(i))) QueuePreview(item->Index());
}

bool TVideoEffectListView::RenderPreview(TDynamicListItem* row)
{
    auto* item = dynamic_cast<TVideoEffectListItem*>(row);
    if (!item) return false;
    item->SetPreview(nullptr);
    if (!engine_ || !LargeImages() || !sample_) return false;
    if (item->EffectID() <= 0) {
        item->SetPreview(sample_.Get());
        return true;
    }
    try {
        if (FAILED(engine_->SetInputImage(0, sample_.Get()))) return false;
        std::string elements;
        if (!paintSettingsSent_) {
            elements += VideoEffectScripts::PaintSettings(long(drawEffectsColor_));
            paintSettingsSent_ = true;
        }
        TRect overlayRect;
        bool withElement = item->EffectID() != 515;
        if (item->EffectID() == 515 && overlay_ && SUCCEEDED(engine_->SetInputImage(1, overlay_.Get()))) {
            const int lw = LargeImages()->Width(), lh = LargeImages()->Height();
            overlayRect = TRect((lw - image_.width()) / 2, (lh - image_.height()) / 2, (image_.width() + lw) / 2,
                                (image_.height() + lh) / 2);
            withElement = true;
        }
        if (withElement) elements += VideoEffectScripts::EffectElement(item->EffectID(), item->Param(), overlayRect);
        ComPtr<IUnknown> output = RunTransformScript(engine_.Get(), item->Progress(), VideoEffectScripts::Script(elements));
        if (!output) return false;
        item->SetPreview(output.Get());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
