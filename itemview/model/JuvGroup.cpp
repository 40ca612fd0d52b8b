/*
 * Keeps the expanded and visible flags of a group and sends each real change of them to the owner,
 * which hands it on to its collection.
 */
#include "itemview/model/JuvGroup.h"

#include "itemview/model/JuvGroupEvents.h"
#include "itemview/model/JuvGroupedCollection.h"
#include "itemview/model/JuvGroups.h"

int JuvGroup::GetIndex() const
{
    return owner_ ? owner_->IndexOf(const_cast<JuvGroup*>(this)) : -1;
}

void JuvGroup::SetExpanded(bool expanded)
{
    if (expanded == expanded_)
        return;
    // Stored before the event goes out, so receivers that ask the group read the new value.
    expanded_ = expanded;
    JuvGroupStateEventDesc desc(GetIndex(), JuvGroupStateEventDesc::sckExpanded);
    GroupChanged(&desc);
}

void JuvGroup::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    JuvGroupStateEventDesc desc(GetIndex(), JuvGroupStateEventDesc::sckVisible);
    GroupChanged(&desc);
}

void JuvGroup::GroupChanged(JuvEventDescription* desc)
{
    if (owner_)
        owner_->GroupChanged(desc);
}
