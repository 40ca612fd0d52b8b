/*
 * Keeps its own list of the actions it makes, in the order added, and looks them up in it by
 * index, name or key chord.
 */
#include "platform/vcl/ActionList.h"

#include <algorithm>

TActionList::TActionList(TComponent* owner) : TComponent(owner) {}

TActionList::~TActionList()
{
    // The actions are owned by the list and go with it; free them while the list is whole.
    DestroyComponents();
}

TAction* TActionList::Add(const std::string& name)
{
    auto* action = new TAction(this);
    action->SetName(name);
    actions_.push_back(action);
    return action;
}

TAction* TActionList::Action(int index) const
{
    return index >= 0 && index < ActionCount() ? actions_[index] : nullptr;
}

TAction* TActionList::Find(const std::string& name) const
{
    // Names must match exactly, case included, unlike in FindComponent; of two equal names the one
    // added first is found.
    auto it = std::find_if(actions_.begin(), actions_.end(), [&](TAction* a) { return a->Name() == name; });
    return it == actions_.end() ? nullptr : *it;
}

bool TActionList::IsShortCut(WORD key, TShiftState shift)
{
    for (TAction* action : actions_) {
        if (!ShortCutMatches(action->ShortCut, key, shift)) continue;
        action->Execute();
        return true;
    }
    return false;
}
