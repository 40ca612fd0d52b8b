// The abstract collection of the item-view framework. Derived collections store the items and
// answer IndexOf, GetItem and GetCount; the base keeps the attached containers, the
// collection-level selection, the update bracket and the fixed order of change notifications:
// the selection first (so that positions are remapped before any view reacts), then the
// containers in the order they were attached, then OnChange.
#pragma once

#include "itemview/model/JuvEventDescription.h"
#include "platform/vcl/Component.h"

#include <memory>
#include <vector>

class JuvContainerInterface;
class JuvItem;
class JuvSelectedItems;

class JuvCollection : public TComponent {
public:
    explicit JuvCollection(TComponent* owner);
    ~JuvCollection() override;

    virtual int IndexOf(JuvItem* item) const = 0;
    virtual JuvItem* GetItem(int index) const = 0;
    virtual int GetCount() const = 0;

    // The collection-level selection, created on first request.
    virtual JuvSelectedItems* GetSelectedItems();
    virtual void SetSelectedItems(JuvSelectedItems* selection) {}

    virtual void CollectionBeginUpdate();
    virtual void CollectionEndUpdate();
    // Delivers a change to the selection, the containers and OnChange, also inside a bracket.
    virtual void CollectionChange(JuvEventDescription* desc);
    virtual void OnSelectionChanged(JuvEventDescription* desc);
    // Hooks a container calls when its view becomes idle, and when the idle period restarts.
    virtual void OnViewIdle(JuvContainerInterface* container) {}
    virtual void OnViewIdleReset(JuvContainerInterface* container) {}
    // Collections whose items can be put in another order (a drag within a view does that).
    virtual bool CanMoveItems() const { return false; }
    // Moves the item at from to to, notifying as a move; false when it cannot.
    virtual bool MoveItem(int from, int to) { return false; }

    void AttachContainer(JuvContainerInterface* container);
    void DetachContainer(JuvContainerInterface* container);
    void DetachAllContainers();
    int IndexOfContainer(JuvContainerInterface* container) const;
    JuvContainerInterface* GetContainer(int index) const;
    int GetContainerCount() const { return static_cast<int>(containers_.size()); }

    // The update bracket: nested pairs send one begin and one end, at the outermost calls.
    void BeginUpdate();
    void EndUpdate();
    bool IsCollectionUpdating() const { return updateCount_ != 0; }

    // Binds a free item to this collection; false for null or an item that has a collection.
    bool SetItemCollection(JuvItem* item);
    // Frees an item of this collection; nothing for an item of another one.
    void ClearItemCollection(JuvItem* item);

    JuvEventNotify OnSelectionChange;
    JuvEventNotify OnChange;

protected:
    virtual JuvSelectedItems* CreateSelectedItems();

private:
    std::vector<JuvContainerInterface*> containers_;
    std::unique_ptr<JuvSelectedItems> selection_;
    int updateCount_ = 0;
};
