/*
 * Keeps a list of selected positions and tells listeners about selection changes. A call on a
 * forwarding selection goes to the collection's dispatcher, which edits its own entries and sends
 * the descriptor through DoOnChange to the global view selections; any other selection edits its
 * own entries and notifies by itself. Collection changes come in through OnCollectionChange, which
 * shifts the stored positions so that they stay on their items. A change is stored before it is
 * notified, so a listener reads the new state.
 */
#include "itemview/model/JuvSelectedItems.h"

#include "itemview/model/JuvCollection.h"
#include "itemview/model/JuvViewLinks.h"

JuvSelectedItems::JuvSelectedItems(JuvViewInterface* view) : view_(view) {}

JuvSelectedItems::JuvSelectedItems(JuvCollection* collection) : collection_(collection), global_(true) {}

JuvSelectedItems::~JuvSelectedItems()
{
    // A forwarding selection has no entries of its own to report, and the shared ones must survive
    // the end of one view.
    if (!IsForwarding() && !entries_.Empty()) {
        entries_.Clear();
        Notify(-1, selClear);
    }
}

JuvCollection* JuvSelectedItems::GetCollection() const
{
    if (collection_)
        return collection_;
    JuvContainerInterface* container = view_ ? view_->GetContainerInterface() : nullptr;
    return container ? container->GetCollection() : nullptr;
}

JuvSelectedItems* JuvSelectedItems::Dispatcher() const
{
    JuvCollection* collection = GetCollection();
    return collection ? collection->GetSelectedItems() : nullptr;
}

void JuvSelectedItems::Notify(int index, JuvSelectionChangeKind kind)
{
    // The descriptor lives on the stack, so a listener may use it only during the call.
    JuvSelectionChangeEventDesc desc(index, kind);
    DoOnChange(&desc);
}

void JuvSelectedItems::DoOnChange(JuvEventDescription* desc)
{
    if (collection_) {
        for (int i = 0; i < collection_->GetContainerCount(); ++i) {
            JuvViewInterface* view = collection_->GetContainer(i)->GetViewInterface();
            JuvSelectedItems* selection = view ? view->GetSelectedItems() : nullptr;
            // Local selections are skipped because their entries are independent of the
            // dispatcher's.
            if (selection && selection != this && selection->GetGlobal())
                selection->DoOnChange(desc);
        }
        return;
    }
    if (OnChange)
        OnChange(view_ ? view_->GetViewComponent() : nullptr, desc);
    if (view_)
        view_->OnSelectionChanged(desc);
}

void JuvSelectedItems::Select(int index)
{
    if (IsForwarding()) {
        // Nothing is notified here: the dispatcher's own notification reaches the global views
        // through DoOnChange.
        if (JuvSelectedItems* d = Dispatcher())
            d->Select(index);
        return;
    }
    // A position selected again keeps its place in the selection order, and no notification goes
    // out.
    if (index < 0 || entries_.Contains(0, index))
        return;
    // In single selection the old entry goes first. With 3 selected, Select(5) sends selDeselect
    // for 3 and then selSelect for 5; a listener of the first finds nothing selected.
    if (!multiSelect_ && !entries_.Empty()) {
        const int first = entries_.At(0).Pos;
        entries_.RemoveAt(0);
        Notify(first, selDeselect);
    }
    entries_.Append(0, index);
    Notify(index, selSelect);
}

void JuvSelectedItems::Deselect(int index)
{
    if (IsForwarding()) {
        if (JuvSelectedItems* d = Dispatcher())
            d->Deselect(index);
        return;
    }
    if (index < 0 || !entries_.Remove(0, index))
        return;
    Notify(index, selDeselect);
}

bool JuvSelectedItems::IsSelected(int index) const
{
    if (IsForwarding()) {
        const JuvSelectedItems* d = Dispatcher();
        return d && d->IsSelected(index);
    }
    return index >= 0 && entries_.Contains(0, index);
}

void JuvSelectedItems::SelectAll()
{
    if (IsForwarding()) {
        if (JuvSelectedItems* d = Dispatcher())
            d->SelectAll();
        return;
    }
    JuvCollection* collection = GetCollection();
    if (!multiSelect_ || !collection)
        return;
    // The range covers the old entries, so they are dropped without a selDeselect; one
    // selSelectAll with index -1 stands for the whole change.
    entries_.Clear();
    entries_.AppendRange(0, 0, collection->GetCount());
    Notify(-1, selSelectAll);
}

void JuvSelectedItems::Clear()
{
    if (IsForwarding()) {
        if (JuvSelectedItems* d = Dispatcher())
            d->Clear();
        return;
    }
    if (entries_.Empty())
        return;
    entries_.Clear();
    Notify(-1, selClear);
}

void JuvSelectedItems::OnCollectionConnected()
{
    // A global selection is left alone, since Clear would forward and empty the selection that
    // other views share.
    if (!global_)
        Clear();
}

bool JuvSelectedItems::RemapPositions(JuvEventDescription* desc)
{
    // An old index of -1 is an insertion, a new index of -1 a deletion, and two different indices
    // a move. Equal indices, as sent for a replaced record, shift nothing but still count as
    // handled.
    const auto* change = dynamic_cast<JuvCollectionEventDesc*>(desc);
    if (!change)
        return false;
    const int o = change->OldIndex;
    const int n = change->NewIndex;
    if (o < 0 && n >= 0) {
        entries_.OpenGap(0, n);
    } else if (o >= 0 && n < 0) {
        // The deleted position is reported while the later positions still have their old numbers;
        // the gap is closed only after that.
        if (entries_.Remove(0, o))
            Notify(o, selDeselect);
        entries_.CloseGap(0, o);
    } else if (o >= 0 && n >= 0 && o != n) {
        entries_.MoveKey(0, o, n);
    }
    return true;
}

// Changes the index without a selFocus, because a shift gives the focused item a new number and
// not the focus a new item.
void JuvSelectedItems::FollowFocus(JuvEventDescription* desc)
{
    const auto* change = dynamic_cast<JuvCollectionEventDesc*>(desc);
    const int f = focusedItemIndex_;
    if (!change || f < 0)
        return;
    const int o = change->OldIndex;
    const int n = change->NewIndex;
    // The focus stays on its item as items come, go and move around it.
    if (o < 0 && n >= 0 && n <= f)
        focusedItemIndex_ = f + 1;
    else if (o >= 0 && n < 0 && o < f)
        focusedItemIndex_ = f - 1;
    else if (o >= 0 && n >= 0 && o != n) {
        // With the focus on 4, moving 2 to 6 puts it on 3, moving 6 to 2 puts it on 5, and moving
        // 4 to 0 takes it along to 0.
        if (o == f)
            focusedItemIndex_ = n;
        else if (o < f && n >= f)
            focusedItemIndex_ = f - 1;
        else if (o > f && n <= f)
            focusedItemIndex_ = f + 1;
    }
}

void JuvSelectedItems::OnCollectionChange(JuvEventDescription* desc)
{
    // Each view keeps its own focus, even where the selection itself is shared.
    FollowFocus(desc);
    // The shared entries belong to the dispatcher; shifting them from each view would shift them
    // several times.
    if (IsForwarding())
        return;
    RemapPositions(desc);
}

int JuvSelectedItems::GetItemIndex(int entry) const
{
    if (IsForwarding()) {
        const JuvSelectedItems* d = Dispatcher();
        return d ? d->GetItemIndex(entry) : -1;
    }
    return entries_.At(entry).Pos;
}

JuvItem* JuvSelectedItems::GetItem(int entry) const
{
    if (IsForwarding()) {
        const JuvSelectedItems* d = Dispatcher();
        return d ? d->GetItem(entry) : nullptr;
    }
    const int index = GetItemIndex(entry);
    JuvCollection* collection = GetCollection();
    return index >= 0 && collection ? collection->GetItem(index) : nullptr;
}

JuvItem* JuvSelectedItems::GetFirstSelectedItem() const
{
    if (IsForwarding()) {
        const JuvSelectedItems* d = Dispatcher();
        return d ? d->GetFirstSelectedItem() : nullptr;
    }
    // Goes by position and not by selection order: with 7 selected before 3, the item at 3 is
    // returned.
    const int index = entries_.Lowest().Pos;
    JuvCollection* collection = GetCollection();
    return index >= 0 && collection ? collection->GetItem(index) : nullptr;
}

int JuvSelectedItems::GetCount() const
{
    if (IsForwarding()) {
        const JuvSelectedItems* d = Dispatcher();
        return d ? d->GetCount() : 0;
    }
    return entries_.Count();
}

int JuvSelectedItems::Find(int index) const
{
    return IsForwarding() ? -1 : entries_.Find(0, index);
}

void JuvSelectedItems::RemoveAt(int entry)
{
    if (!IsForwarding())
        entries_.RemoveAt(entry);
}

bool JuvSelectedItems::GetMultiSelect() const
{
    if (IsForwarding()) {
        const JuvSelectedItems* d = Dispatcher();
        return d && d->GetMultiSelect();
    }
    return multiSelect_;
}

void JuvSelectedItems::SetMultiSelect(bool multiSelect)
{
    if (IsForwarding()) {
        if (JuvSelectedItems* d = Dispatcher())
            d->SetMultiSelect(multiSelect);
        return;
    }
    multiSelect_ = multiSelect;
    if (multiSelect)
        return;
    // Only the first-selected entry stays; the others go last first, each with its notification.
    for (int entry = entries_.Count() - 1; entry >= 1; --entry) {
        // With 4, 9 and 2 selected in that order, 2 and then 9 are deselected and 4 stays.
        const int index = entries_.At(entry).Pos;
        entries_.RemoveAt(entry);
        Notify(index, selDeselect);
    }
}

void JuvSelectedItems::SetGlobal(bool global)
{
    if (IsDispatcher() || global == global_)
        return;
    if (global) {
        // Clear must run while global_ is still false, so that it empties and reports the local
        // entries. Once the flag is set it would forward and empty the shared selection.
        Clear();
        global_ = true;
        return;
    }
    global_ = false;
    // A view that leaves the shared selection starts from a copy of it, so what it has selected
    // stays the same and nothing is notified.
    if (JuvSelectedItems* d = Dispatcher()) {
        entries_ = d->entries_;
        multiSelect_ = d->multiSelect_;
    }
}

void JuvSelectedItems::SetFocusedItemIndex(int index)
{
    // The focus is not forwarded, so a view with a shared selection still sets and reports its
    // own.
    if (IsDispatcher() || index == focusedItemIndex_)
        return;
    focusedItemIndex_ = index;
    Notify(index, selFocus);
}

void JuvSelectedItems::BeginChange()
{
    // Brackets nest, and only the outermost one calls the hooks.
    if (changeCount_++ == 0)
        SelectionBeginChange();
}

void JuvSelectedItems::EndChange()
{
    // An unpaired end is ignored, as the collection's update bracket does.
    if (changeCount_ <= 0)
        return;
    if (changeCount_ == 1) {
        // The hook runs while the count is still 1, so IsChanging stays true inside it and a
        // bracket opened there does not call the hooks again.
        SelectionEndChange();
        changeCount_ = 0;
    } else {
        --changeCount_;
    }
}
