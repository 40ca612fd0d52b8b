// TActionList: the named actions of a form or data module, owned by the list.
#pragma once

#include "platform/vcl/Action.h"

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

private:
    std::vector<TAction*> actions_;
};
