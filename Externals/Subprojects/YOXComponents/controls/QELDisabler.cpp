#include "Externals/Subprojects/YOXComponents/controls/QELDisabler.h"

#include "platform/vcl/WinControl.h"

#include <QWidget>

namespace {
// The control's own Enabled, not the one it inherits from a disabled parent.
bool OwnEnabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }
}  // namespace

TQELDisabler::TQELDisabler(TComponent* owner) : TComponent(owner) {}

// Destroying the disabler restores nothing, as its owner expects.
TQELDisabler::~TQELDisabler() = default;

void TQELDisabler::SetEnabled(bool value)
{
    if (enabled_ == value) return;
    enabled_ = value;
    DoEnabled(disabledControl_, value);
}

void TQELDisabler::SetDisabledControl(TWinControl* value)
{
    if (disabledControl_ == value) return;
    if (disabledControl_ && !enabled_) DoEnabled(disabledControl_, true);
    disabledControl_ = value;
    if (value && !enabled_) DoEnabled(value, false);
}

void TQELDisabler::DoEnabled(TWinControl* control, bool enable)
{
    if (!control) return;
    if (enable) {
        for (const Saved& s : saved_)
            if (s.widget) s.widget->setEnabled(s.enabled);
        saved_.clear();
    } else {
        DisableChildren(control->Widget());
    }
}

void TQELDisabler::DisableChildren(QWidget* container)
{
    // The direct children in their order; hidden ones and all inside them stay as they are.
    // Plain Qt widgets count as window controls; a graphic control holds no children.
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || w->isHidden()) continue;
        saved_.push_back({w, OwnEnabled(w)});
        w->setEnabled(false);
        TControl* control = TControl::FromWidget(w);
        if (!control || dynamic_cast<TWinControl*>(control)) DisableChildren(w);
    }
}
