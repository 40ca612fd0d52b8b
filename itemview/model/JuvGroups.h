// The ordered list of groups of a grouped collection. Storage belongs to subclasses; this base
// passes group changes on to the collection. It frees nothing it references.
#pragma once

class JuvEventDescription;
class JuvGroup;
class JuvGroupedCollection;

class JuvGroups {
public:
    explicit JuvGroups(JuvGroupedCollection* collection) : collection_(collection) {}
    virtual ~JuvGroups() = default;
    JuvGroups(const JuvGroups&) = delete;
    JuvGroups& operator=(const JuvGroups&) = delete;

    virtual int IndexOf(JuvGroup* group) const = 0;
    virtual JuvGroup* GetItem(int index) const = 0;
    virtual int GetCount() const = 0;
    virtual void GroupChanged(JuvEventDescription* desc);
    virtual void GroupsChanged(JuvEventDescription* desc);

    JuvGroupedCollection* GetCollection() const { return collection_; }

private:
    JuvGroupedCollection* collection_;
};
