// TYOXDiskInfoView: one percentage (Value, 0 to 100), typically the used share of a disk. With
// its skin it shows the free-space picture and over it the used-space picture cut to a pie
// sector of Value percent of a full turn, starting at the left and sweeping clockwise;
// without a skin a green bar (the share) beside a red one.
#pragma once

#include "platform/skin/SkinCustomControl.h"

#include <memory>

class TYOXDiskInfoViewSkinData;

class TYOXDiskInfoView : public TspSkinCustomControl {
public:
    explicit TYOXDiskInfoView(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXDiskInfoView() override;

    double Value() const { return value_; }
    // Limited to 0 .. 100; setting the current value rebuilds nothing.
    void SetValue(double value);

    void SetSkinData(TspSkinData* skinData) override;
    void ChangeSkinData() override;

    // The picture the control shows; rebuilt whenever the value, the size or the skin changes.
    const TBitmap* ViewBitmap() const { return view_.get(); }
    // How many times the picture was built (for callers that check rebuilding is avoided).
    int RebuildCount() const { return rebuilds_; }

protected:
    void Resize() override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;

private:
    TYOXDiskInfoViewSkinData* Skin() const;
    void RebuildView();

    std::unique_ptr<TBitmap> view_;
    double value_ = 0;
    int rebuilds_ = 0;
};
