// TTabControlButton: one extra button of the tab strip, anchored before the tabs, at the rear
// end of the strip or right after the last tab.
#pragma once

#include "platform/vcl/Component.h"

#include <functional>

class TTabControlButtons;

enum TAnchorPositionKind { apkFront = 0, apkRear = 1, apkAfterTabs = 2 };

class TTabControlButton {
public:
    explicit TTabControlButton(TTabControlButtons* owner);
    virtual ~TTabControlButton() = default;

    virtual int GetIndex() const;
    int Width() const { return width_; }
    virtual void SetWidth(int width);
    int Height() const { return height_; }
    virtual void SetHeight(int height);
    int ImageIndex() const { return imageIndex_; }
    virtual void SetImageIndex(int index);
    TAnchorPositionKind AnchorPosition() const { return anchor_; }
    virtual void SetAnchorPosition(TAnchorPositionKind kind);

    // Called with the tab strip as sender.
    TNotifyEvent OnClick;

protected:
    virtual void OnButtonChanged();

private:
    TTabControlButtons* owner_;
    int width_ = 20;
    int height_ = 20;
    int imageIndex_ = -1;
    TAnchorPositionKind anchor_ = apkRear;
};
