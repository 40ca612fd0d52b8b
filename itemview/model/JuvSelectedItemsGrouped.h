// The selection of a grouped view or collection. Beside the selected global indices it keeps the
// selected occurrences ({ItemIndex, GroupIndex}) in selection order and a focused occurrence.
// Selecting by global index selects every occurrence of the item; every change is told twice,
// as a plain and as a grouped descriptor.
#pragma once

#include "itemview/model/JuvGroupEvents.h"
#include "itemview/model/JuvSelectedItems.h"

class JuvGroupedCollection;

class JuvSelectionChangeEventDescGrouped : public JuvEventDescription {
public:
    JuvSelectionChangeEventDescGrouped(JuvGroupedItemInfo info, JuvSelectionChangeKind kind) : Info(info), Kind(kind) {}
    JuvGroupedItemInfo Info;
    JuvSelectionChangeKind Kind;
};

class JuvSelectedItemsGrouped : public JuvSelectedItems {
public:
    explicit JuvSelectedItemsGrouped(JuvViewInterface* view) : JuvSelectedItems(view) {}
    explicit JuvSelectedItemsGrouped(JuvCollection* collection) : JuvSelectedItems(collection) {}
    ~JuvSelectedItemsGrouped() override;

    void Select(int index) override;
    void Deselect(int index) override;
    void SelectAll() override { SelectAll(false); }
    void Clear() override;
    void OnCollectionChange(JuvEventDescription* desc) override;
    void SetMultiSelect(bool multiSelect) override;
    void SetGlobal(bool global) override;
    void SetFocusedItemIndex(int index) override;

    virtual void Select(JuvGroupedItemInfo info);
    virtual void Deselect(JuvGroupedItemInfo info);
    virtual bool IsSelected(JuvGroupedItemInfo info) const;
    // Every item, and the occurrences of every visible group (only expanded ones if asked).
    virtual void SelectAll(bool expandedOnly);
    virtual int Find(JuvGroupedItemInfo info) const;
    // Removes an occurrence entry without notification.
    virtual void RemoveGroupedAt(int entry);
    virtual int GetCountGrouped() const;
    virtual void SetFocusedItemIndexGrouped(JuvGroupedItemInfo info);
    virtual JuvGroupedItemInfo GetItemIndexGrouped(int entry) const;
    virtual JuvItem* GetItemGrouped(int entry) const;
    // The item of the occurrence with the smallest group index, then the smallest item index.
    virtual JuvItem* GetFirstSelectedItemGrouped() const;

    using JuvSelectedItems::Find;
    using JuvSelectedItems::IsSelected;

    JuvGroupedCollection* GetGroupedCollection() const;
    JuvGroupedItemInfo GetFocusedItemGrouped() const { return focusedGrouped_; }

private:
    JuvSelectedItemsGrouped* GroupedDispatcher() const;
    void NotifyGrouped(JuvGroupedItemInfo info, JuvSelectionChangeKind kind);
    // Deselects every occurrence entry, the last first.
    void DeselectAllGrouped();
    bool HasSelectedOccurrence(int index) const;
    template <class Visit>
    void ForEachOccurrence(int index, Visit visit) const;

    JuvSelectionRanges grouped_;  // lane = GroupIndex, position = ItemIndex
    JuvGroupedItemInfo focusedGrouped_;
};
