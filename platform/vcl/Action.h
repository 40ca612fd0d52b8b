// TBasicAction and TAction: a named command that menus, buttons and keys share. An action
// carries its caption, category, hint, shortcut, image and state; a control bound to it shows
// them and executes it when clicked. Execute runs OnExecute only while the action is enabled,
// so every control bound to a disabled action does nothing.
#pragma once

#include "platform/vcl/Component.h"

#include <string>

class TBasicAction : public TComponent {
public:
    explicit TBasicAction(TComponent* owner);
    ~TBasicAction() override;

    // Runs OnExecute with this action as the sender; false when there is none.
    virtual bool Execute();

    TNotifyEvent OnExecute;
};

class TAction : public TBasicAction {
public:
    explicit TAction(TComponent* owner);
    ~TAction() override;

    std::string Caption;
    std::string Category;
    std::string Hint;
    // In the portable key-sequence text ("Ctrl+O", "Ctrl+Shift+F12"); empty: none.
    std::string ShortCut;
    int ImageIndex = -1;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    // Actions of one group index above 0 form a radio group.
    int GroupIndex = 0;

    // False, and nothing run, while disabled.
    bool Execute() override;
};
