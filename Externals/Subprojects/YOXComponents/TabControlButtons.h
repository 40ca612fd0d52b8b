// TTabControlButtons: the extra buttons of a tab strip, their image list and the spacing after
// each button. Owned by the strip, which lays itself out anew after most changes.
#pragma once

#include "Externals/Subprojects/YOXComponents/TabControlButton.h"
#include "platform/vcl/ImageList.h"

#include <memory>
#include <vector>

class TYOXTabControl;

class TTabControlButtons {
public:
    explicit TTabControlButtons(TYOXTabControl* tabControl);
    virtual ~TTabControlButtons();

    virtual int IndexOf(const TTabControlButton* button) const;
    virtual TTabControlButton* Add();
    // For 0 <= index <= count; null otherwise.
    virtual TTabControlButton* Insert(int index);
    // Leaves the strip's layout as it is until its next update.
    virtual void Delete(int index);
    virtual void Clear();
    virtual int GetCount() const;
    virtual TTabControlButton* GetButton(int index) const;
    TCustomImageList* Images() const { return images_; }
    virtual void SetImages(TCustomImageList* images);
    int ButtonsSpacing() const { return spacing_; }
    // Negative values are ignored.
    virtual void SetButtonsSpacing(int spacing);
    virtual void OnButtonsChanged();

private:
    TYOXTabControl* tabControl_;
    std::vector<std::unique_ptr<TTabControlButton>> buttons_;
    TCustomImageList* images_ = nullptr;
    TChangeLink imagesLink_;
    int spacing_ = 2;
};
