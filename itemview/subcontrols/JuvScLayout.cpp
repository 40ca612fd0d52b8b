/*
 * Keeps the owner link and skin of its sub-controls in step with their place in the list, and
 * frees those it still holds when it is destroyed.
 */
#include "itemview/subcontrols/JuvScLayout.h"

JuvScLayout::JuvScLayout() = default;

JuvScLayout::~JuvScLayout()
{
    Clear();
}

void JuvScLayout::Draw(JuvDrawDescriptor* desc)
{
    for (int i = 0; i < controls_.Count(); ++i)
        controls_.Get(i)->Draw(desc);
}

int JuvScLayout::Add(JuvSubControl* control)
{
    Insert(GetCount(), control);
    return GetCount() - 1;
}

void JuvScLayout::Insert(int index, JuvSubControl* control)
{
    // Checked before the owner is set, so a refused control stays unchanged and with the caller.
    if (!control || index < 0 || index > GetCount())
        return;
    // The owner comes first because a control such as JuvScButton takes its skin from the layouts
    // object above it.
    control->SetOwner(this);
    control->UpdateSkinData();
    controls_.Insert(index, control);
}

JuvSubControl* JuvScLayout::Extract(int index)
{
    JuvSubControl* control = controls_.Extract(index);
    if (control) {
        control->SetOwner(nullptr);
        control->UpdateSkinData();
    }
    return control;
}

void JuvScLayout::Delete(int index)
{
    controls_.Delete(index);
}

void JuvScLayout::Clear()
{
    controls_.Clear();
}

void JuvScLayout::Move(int from, int to)
{
    controls_.Move(from, to);
}

JuvSubControl* JuvScLayout::GetSubControl(int index) const
{
    return controls_.Get(index);
}
