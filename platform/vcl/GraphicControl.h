// TGraphicControl: a control that draws itself but never takes the keyboard focus.
#pragma once

#include "platform/vcl/Control.h"

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner, QWidget* parent = nullptr);

    using TControl::Canvas;
};
