// TCustomControl: a focusable control that draws itself: override Paint and draw on Canvas, an
// off-screen buffer that is copied to the window in one step.
#pragma once

#include "platform/vcl/WinControl.h"

class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner, QWidget* parent = nullptr);

    using TControl::Canvas;
};
