// An ordered list of references to items of a grouped collection, with Expanded and Visible.
// The storage of the references belongs to subclasses (JuvStandardGroup).
#pragma once

class JuvEventDescription;
class JuvGroups;
class JuvItem;

class JuvGroup {
public:
    explicit JuvGroup(JuvGroups* owner) : owner_(owner) {}
    virtual ~JuvGroup() = default;
    JuvGroup(const JuvGroup&) = delete;
    JuvGroup& operator=(const JuvGroup&) = delete;

    // Position of the first reference to the item, -1 if none.
    virtual int IndexOf(JuvItem* item) const = 0;
    virtual int GetItemsCount() const = 0;
    virtual JuvItem* GetItem(int index) const = 0;
    // The group's index in its owner, -1 without one.
    virtual int GetIndex() const;
    virtual void SetExpanded(bool expanded);
    virtual void SetVisible(bool visible);
    // Passes a change on to the owner; nothing without one.
    virtual void GroupChanged(JuvEventDescription* desc);
    // An item left the collection.
    virtual void OnCollectionRemoveItem(JuvItem* item) {}

    JuvGroups* GetOwner() const { return owner_; }
    bool GetExpanded() const { return expanded_; }
    bool GetVisible() const { return visible_; }

private:
    JuvGroups* owner_;
    bool expanded_ = true;
    bool visible_ = true;
};
