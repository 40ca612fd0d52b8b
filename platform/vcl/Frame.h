// TFrame: a group of controls that a form (or another frame) places as one piece. The frame
// owns its widget, a child of the widget it is placed on; the controls are children of it.
#pragma once

#include "platform/vcl/Component.h"

#include <QPointer>
#include <QWidget>

class TFrame : public TComponent {
public:
    TFrame(TComponent* owner, QWidget* parent);
    ~TFrame() override;

    QWidget* Widget() const { return widget_.data(); }

private:
    // Watched: the parent widget may delete it before the frame is freed.
    QPointer<QWidget> widget_;
};
