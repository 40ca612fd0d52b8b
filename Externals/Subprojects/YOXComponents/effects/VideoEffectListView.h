// TVideoEffectListView: the video effects of the image-transform engine by category, each item
// showing a sample picture (image 0 of LargeImages) transformed by its effect; the item under
// the mouse plays its effect.
#pragma once

#include "Externals/ActiveXCtrls/IQELImageStudio.h"
#include "Externals/Subprojects/YOXComponents/effects/DynamicListView.h"
#include "Externals/Subprojects/YOXComponents/effects/VideoEffectScripts.h"

#include <QImage>

#include <map>

class TVideoEffectListView;

class TVideoEffectListItem : public TDynamicListItem {
public:
    explicit TVideoEffectListItem(TStaticListView* owner) : TDynamicListItem(owner) {}

    long EffectID() const { return effectID_; }
    long Param() const { return param_; }
    void SetEffectID(long id);
    void SetParam(long param);
    void UpdateProgress() override;

private:
    long effectID_ = -1;
    long param_ = -1;
};

class TVideoEffectListView : public TDynamicListView {
public:
    explicit TVideoEffectListView(TComponent* owner, QWidget* parent = nullptr);
    ~TVideoEffectListView() override;

    virtual double GetStartProgress(long id) const { return VideoEffectScripts::StartProgress(id); }
    virtual double GetDefaultProgress(long id) const { return VideoEffectScripts::StartProgress(id); }

    // The picture the effect "Image" lays over the sample.
    const QImage& Image() const { return image_; }
    void SetImage(const QImage& image);
    const TVideoEffectsTypes& EffectsTypes() const { return effectsTypes_; }
    void SetEffectsTypes(const TVideoEffectsTypes& types);
    TColor DrawEffectsColor() const { return drawEffectsColor_; }
    void SetDrawEffectsColor(TColor color);

    TVideoEffectListItem* AddItem(const std::string& caption, long id);
    int GetCategoriesCount() const { return table_.GetCategoriesCount(); }
    std::string GetCategoryName(long index) const { return table_.GetCategoryName(index); }
    int GetEffectsCount(long category) const { return table_.GetEffectsCount(category); }
    std::string GetEffectName(long category, long index) const { return table_.GetEffectName(category, index); }
    long GetEffectID(long category, long index) const { return table_.GetEffectID(category, index); }
    void Fill(long category);

    IImageTransforms* Engine() const { return engine_.Get(); }
    IUnknown* SampleFrame() const { return sample_.Get(); }

protected:
    std::unique_ptr<TStaticListItem> CreateListItem() override;
    void LargeImagesChange() override;
    bool RenderPreview(TDynamicListItem* row) override;
    PreviewWorker::Job PreviewJob(TDynamicListItem* row) override;

private:
    bool UpdateVideoDataImage();
    // The item's script and whether it lays the overlay over the sample; settingsSent says
    // whether the engine it is for has the paint settings already.
    std::string PreviewScript(TVideoEffectListItem* item, bool& settingsSent, bool& withOverlay) const;
    struct Sample {
        ComPtr<IUnknown> frame;
        QImage before;  // null unless the preview shows before and after
    };
    // The picture an effect's preview starts from, made once per sample.
    const Sample& SampleFor(long id);

    QImage image_;
    TVideoEffectsTypes effectsTypes_;
    EffectCategories table_;
    ComPtr<IImageTransforms> engine_;
    ComPtr<IUnknown> overlay_;
    ComPtr<IUnknown> sample_;
    std::map<long, Sample> samples_;
    bool paintSettingsSent_ = false;
    bool workerSettingsSent_ = false;
    TColor drawEffectsColor_ = 0x804000;
};
