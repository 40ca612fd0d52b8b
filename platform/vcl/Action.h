// TBasicAction and TAction: a command that controls share. Executing runs OnExecute; a control
// bound to an action shows its caption, image and checked state, and executes it when clicked.
#pragma once

#include "platform/vcl/Component.h"

#include <string>

class TBasicAction : public TComponent {
public:
    explicit TBasicAction(TComponent* owner) : TComponent(owner) {}

    // Runs OnExecute; false when there is none.
    virtual bool Execute()
    {
        if (!OnExecute) return false;
        OnExecute(this);
        return true;
    }

    TNotifyEvent OnExecute;
};

class TAction : public TBasicAction {
public:
    explicit TAction(TComponent* owner) : TBasicAction(owner) {}

    std::string Caption;
    std::string Hint;
    int ImageIndex = -1;
    bool Checked = false;
    bool Enabled = true;

    // A disabled action does not run.
    bool Execute() override { return Enabled && TBasicAction::Execute(); }
};
