// TAction and TActionList: named commands that menus, buttons and keys are bound to. An action
// carries its caption, category, shortcut and state; Execute runs its handler only while the
// action is enabled, so every control bound to a disabled action does nothing.
#pragma once

#include "platform/vcl/Component.h"

#include <string>
#include <vector>

class TAction : public TComponent {
public:
    explicit TAction(TComponent* owner);
    ~TAction() override;

    std::string Caption;
    std::string Category;
    // In the portable key-sequence text ("Ctrl+O", "Ctrl+Shift+F12"); empty: none.
    std::string ShortCut;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    // Actions of one group index above 0 form a radio group.
    int GroupIndex = 0;

    TNotifyEvent OnExecute;

    // Runs OnExecute with this action as the sender; false when disabled or without a handler.
    bool Execute();
};

class TActionList : public TComponent {
public:
    explicit TActionList(TComponent* owner);
    ~TActionList() override;

    // A new action of the list, owned by it, in list order.
    TAction* Add(const std::string& name);
    int ActionCount() const { return static_cast<int>(actions_.size()); }
    TAction* Action(int index) const;
    // The action of that name, or null.
    TAction* Find(const std::string& name) const;

private:
    std::vector<TAction*> actions_;
};
