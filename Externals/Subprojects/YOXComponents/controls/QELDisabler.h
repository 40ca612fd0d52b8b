// TQELDisabler: switches off every visible control inside a container and later gives each of
// them back the enabled state it had. Parents are saved before their children, so the restore
// walks the tree from the outside in; a control freed in between is skipped.
#pragma once

#include "platform/vcl/Component.h"

#include <QPointer>

#include <vector>

class QWidget;
class TWinControl;

class TQELDisabler : public TComponent {
public:
    explicit TQELDisabler(TComponent* owner);
    ~TQELDisabler() override;

    TWinControl* DisabledControl() const { return disabledControl_; }
    void SetDisabledControl(TWinControl* value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);

    // The worker: disable saves and switches off the visible children of control, recursively;
    // enable restores everything saved, whatever control is (it only has to be given).
    void DoEnabled(TWinControl* control, bool enable);

    // How many controls are saved now.
    int SavedCount() const { return static_cast<int>(saved_.size()); }

private:
    struct Saved {
        QPointer<QWidget> widget;
        bool enabled;
    };
    void DisableChildren(QWidget* container);

    TWinControl* disabledControl_ = nullptr;
    bool enabled_ = true;
    std::vector<Saved> saved_;
};
