// TVideoComposeListView: the transitions of the compose component by category, each row
// showing its transition between two sample pictures (images 0 and 1 of LargeImages),
// rendered by the image-transform engine; the row under the mouse plays it. The list runs in
// owner-data mode: what must outlive the row items lives in the compose items.
#pragma once

#include "Externals/ActiveXCtrls/IQELImageStudio.h"
#include "Externals/Subprojects/YOXComponents/effects/DynamicListView.h"
#include "platform/vcl/Bitmap.h"

class TVideoComposeListView;

class TVideoComposeListItem : public TDynamicListItem {
public:
    explicit TVideoComposeListItem(TStaticListView* owner) : TDynamicListItem(owner) {}

    long EffectID() const { return effectID_; }
    void SetEffectID(long id) { effectID_ = id; }
    void DrawIcon(TCanvas* canvas, const TRect& rect) override;
    // Stores the value without re-rendering.
    void SetDefaultProgress(double value) override;
    void UpdateProgress() override;

private:
    long effectID_ = -1;
};

class TVideoComposeListView : public TDynamicListView {
public:
    struct tagCopmposeItem {
        std::string caption;
        long effectID = -1;
        double startProgress = 0.21;
        double defaultProgress = 0.21;
        std::unique_ptr<TBitmap> picture;
    };

    explicit TVideoComposeListView(TComponent* owner, QWidget* parent = nullptr);
    ~TVideoComposeListView() override;

    void Clear() override;
    void AddItem(const std::string& caption, long id);
    int GetCategoriesCount() const;
    std::string GetCategoryName(long index) const;
    int GetEffectsCount(long category) const;
    std::string GetEffectName(long category, long index) const;
    long GetEffectID(long category, long index) const;
    void Fill(long category);

    // The compose item of a row, null out of range.
    tagCopmposeItem* ComposeItem(int index);
    int ComposeItemsCount() const { return int(composeItems_.size()); }

    IImageCompose3* Component() const { return compose_.Get(); }
    IImageTransforms* Engine() const { return engine_.Get(); }

protected:
    std::unique_ptr<TStaticListItem> CreateListItem() override;
    bool OwnerDataFetch(TStaticListItem* item) override;
    void LargeImagesChange() override;
    bool RenderPreview(TDynamicListItem* row) override;

private:
    ComPtr<IImageCompose3> compose_;
    ComPtr<IImageTransforms> engine_;
    ComPtr<IUnknown> first_;
    ComPtr<IUnknown> second_;
    std::vector<std::unique_ptr<tagCopmposeItem>> composeItems_;
};
