// TActionList: the named actions of a form or data module, owned by the list.
#pragma once

#include "platform/vcl/Action.h"
#include "platform/vcl/Menus.h"

#include <string>
#include <vector>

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
    // Executes the first action whose shortcut is this key chord, menu or not; false when no
    // action has it. A disabled action takes the key and does nothing.
    bool IsShortCut(WORD key, TShiftState shift);

private:
    std::vector<TAction*> actions_;
};
