// The ready-made list of groups. It does not own its groups: removing one, or destroying the
// list, leaves the group object alive. Every edit notifies the collection.
#pragma once

#include "itemview/model/JuvGroups.h"
#include "itemview/model/JuvPointerList.h"

class JuvStandardGroups : public JuvGroups {
public:
    explicit JuvStandardGroups(JuvGroupedCollection* collection) : JuvGroups(collection) {}

    int IndexOf(JuvGroup* group) const override;
    JuvGroup* GetItem(int index) const override;
    int GetCount() const override { return groups_.Count(); }

    int Add(JuvGroup* group);
    // Nothing unless 0 <= index <= count.
    void Insert(int index, JuvGroup* group);
    void Delete(int index);
    // One deletion (and notification) per group.
    void Clear();
    // Notifies even when from equals to.
    void Move(int from, int to);

private:
    void Notify(int oldIndex, int newIndex);

    JuvPointerList<JuvGroup> groups_;
};
