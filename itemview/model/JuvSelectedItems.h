// Which items of a collection are selected, in the order they were selected, and which one has
// the focus. Every view owns one (the view form) and every collection owns one (the dispatcher).
// A view form with Global set keeps nothing of its own and forwards to the dispatcher, so that
// several containers on one collection share a selection while each view keeps its own focus.
// Positions are kept as runs (JuvSelectionRanges), so selecting everything costs one entry.
#pragma once

#include "itemview/model/JuvEventDescription.h"
#include "itemview/model/JuvSelectionRanges.h"

class JuvCollection;
class JuvItem;
class JuvViewInterface;

enum JuvSelectionChangeKind : int { selSelect = 0, selDeselect = 1, selClear = 2, selSelectAll = 3, selFocus = 4 };

class JuvSelectionChangeEventDesc : public JuvEventDescription {
public:
    JuvSelectionChangeEventDesc(int itemIndex, JuvSelectionChangeKind kind) : ItemIndex(itemIndex), Kind(kind) {}
    int ItemIndex;
    JuvSelectionChangeKind Kind;
};

class JuvSelectedItems : public JuvCollectionEvents {
public:
    explicit JuvSelectedItems(JuvViewInterface* view);
    explicit JuvSelectedItems(JuvCollection* collection);
    ~JuvSelectedItems() override;
    JuvSelectedItems(const JuvSelectedItems&) = delete;
    JuvSelectedItems& operator=(const JuvSelectedItems&) = delete;

    virtual void Select(int index);
    virtual void Deselect(int index);
    virtual bool IsSelected(int index) const;
    virtual void SelectAll();
    virtual void Clear();
    // Delivers a change: the dispatcher to every global view selection of its collection, a view
    // form to its OnChange and its view.
    virtual void DoOnChange(JuvEventDescription* desc);
    virtual void SelectionBeginChange() {}
    virtual void SelectionEndChange() {}
    // The view's container got another collection: a local selection starts empty.
    virtual void OnCollectionConnected();
    void OnCollectionBeginUpdate() override {}
    void OnCollectionEndUpdate() override {}
    void OnCollectionChange(JuvEventDescription* desc) override;
    // The collection position at an entry of the selection order; -1 out of range.
    virtual int GetItemIndex(int entry) const;
    virtual JuvItem* GetItem(int entry) const;
    // The selected item with the lowest position, or null.
    virtual JuvItem* GetFirstSelectedItem() const;
    virtual int GetCount() const;
    // The entry holding a position, or -1 (always -1 when forwarding).
    virtual int Find(int index) const;
    // Removes an entry without notification.
    virtual void RemoveAt(int entry);
    virtual bool IsDispatcher() const { return collection_ != nullptr; }
    virtual bool GetMultiSelect() const;
    virtual void SetMultiSelect(bool multiSelect);
    virtual void SetGlobal(bool global);
    virtual void SetFocusedItemIndex(int index);

    void BeginChange();
    void EndChange();
    bool IsChanging() const { return changeCount_ != 0; }

    bool GetGlobal() const { return global_; }
    int GetFocusedItemIndex() const { return focusedItemIndex_; }
    JuvViewInterface* GetView() const { return view_; }
    // The dispatcher's own collection, or the collection of the view's container.
    JuvCollection* GetCollection() const;

    JuvEventNotify OnChange;

protected:
    // A global view form forwards to this; null for an answering selection or when no dispatcher
    // can be reached.
    bool IsForwarding() const { return global_ && !collection_; }
    JuvSelectedItems* Dispatcher() const;
    void Notify(int index, JuvSelectionChangeKind kind);
    // The position remap of a collection change; false for other descriptors.
    bool RemapPositions(JuvEventDescription* desc);
    // Keeps the focused position on its item across an insertion, removal or move.
    void FollowFocus(JuvEventDescription* desc);

    JuvSelectionRanges entries_;
    int focusedItemIndex_ = -1;
    bool multiSelect_ = false;

private:
    JuvViewInterface* view_ = nullptr;
    JuvCollection* collection_ = nullptr;
    bool global_ = false;
    int changeCount_ = 0;
};
