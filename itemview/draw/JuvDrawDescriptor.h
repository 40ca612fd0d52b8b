// The drawing target handed to every drawing routine of the item-view framework: a bitmap, the
// rectangle to draw into (drawers change it for the parts they delegate), the partial-repaint
// info, and a stack of saved states (draw rectangle, clip rectangle, font).
#pragma once

#include "platform/vcl/Graphics.h"
#include "platform/vcl/Types.h"

#include <memory>
#include <vector>

class JuvInvalidateInfo;
class TBitmap;

class JuvDrawDescriptor {
public:
    JuvDrawDescriptor(TBitmap* bitmap, const TRect& drawRect, JuvInvalidateInfo* info = nullptr);
    // Bitmap, rectangle and info of another descriptor (all empty for null), with an empty stack.
    explicit JuvDrawDescriptor(const JuvDrawDescriptor* other);
    virtual ~JuvDrawDescriptor();
    JuvDrawDescriptor(const JuvDrawDescriptor&) = delete;
    JuvDrawDescriptor& operator=(const JuvDrawDescriptor&) = delete;

    virtual void PushState();
    virtual void PopState();

    TBitmap* GetBitmap() const { return bitmap_; }
    TRect& GetDrawRect() { return drawRect_; }
    JuvInvalidateInfo* GetInvalidateInfo() const { return info_; }
    bool GetPartialRepaint() const { return info_ != nullptr; }
    int StateDepth() const { return static_cast<int>(states_.size()); }

private:
    struct State {
        TRect DrawRect;
        TRect ClipRect;
        std::unique_ptr<TFont> Font;
    };

    TBitmap* bitmap_ = nullptr;
    TRect drawRect_;
    JuvInvalidateInfo* info_ = nullptr;
    std::vector<State> states_;
};
