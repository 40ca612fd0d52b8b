/*
 * Keeps two selections in step: the flat one of the base, by collection position, and a grouped
 * one, by occurrence of an item in a group. In grouped_ the lane is the group index and the
 * position is the place within that group. A selection or deselection on one side is translated by
 * the grouped collection and carried to the other, and each side sends its own descriptor. Grouped
 * calls forward as the flat ones do, but need a dispatcher of this class. With a collection that
 * is not grouped, only the flat side works.
 */
#include "itemview/model/JuvSelectedItemsGrouped.h"

#include "itemview/model/JuvGroup.h"
#include "itemview/model/JuvGroupedCollection.h"
#include "itemview/model/JuvGroups.h"

namespace {

JuvGroupedItemInfo ToInfo(JuvRangeKey key)
{
    // The info takes the place in the group first and the group second, the reverse of the lane
    // and position order used in calls on grouped_.
    return {key.Pos, key.Lane};
}

}  // namespace

JuvSelectedItemsGrouped::~JuvSelectedItemsGrouped()
{
    // Clearing here reports both sides while grouped_ still exists; the base destructor then finds
    // entries_ empty and does not notify again.
    if (!IsForwarding())
        Clear();
}

JuvGroupedCollection* JuvSelectedItemsGrouped::GetGroupedCollection() const
{
    return dynamic_cast<JuvGroupedCollection*>(GetCollection());
}

JuvSelectedItemsGrouped* JuvSelectedItemsGrouped::GroupedDispatcher() const
{
    return dynamic_cast<JuvSelectedItemsGrouped*>(Dispatcher());
}

void JuvSelectedItemsGrouped::NotifyGrouped(JuvGroupedItemInfo info, JuvSelectionChangeKind kind)
{
    JuvSelectionChangeEventDescGrouped desc(info, kind);
    DoOnChange(&desc);
}

// Calls visit for the occurrences of a collection position until it returns false. Each further
// search is given item 0 of the group after the last find, so a group is visited at most once; an
// item in groups 1 and 4 gets two visits, and then an invalid info ends the loop.
template <class Visit>
void JuvSelectedItemsGrouped::ForEachOccurrence(int index, Visit visit) const
{
    const JuvGroupedCollection* collection = GetGroupedCollection();
    if (!collection)
        return;
    JuvGroupedItemInfo info = collection->TranslateIndexToGroup(index, {});
    while (info.IsValid()) {
        if (!visit(info))
            return;
        info = collection->TranslateIndexToGroup(index, {0, info.GroupIndex + 1});
    }
}

bool JuvSelectedItemsGrouped::HasSelectedOccurrence(int index) const
{
    bool found = false;
    ForEachOccurrence(index, [&](JuvGroupedItemInfo info) {
        found = grouped_.Contains(info.GroupIndex, info.ItemIndex);
        return !found;
    });
    return found;
}

// Needs a grouped collection, which both callers check first: without one Deselect returns before
// removing anything, and the loop would not end. Going through Deselect also drops the flat entry
// along with an item's last selected occurrence.
void JuvSelectedItemsGrouped::DeselectAllGrouped()
{
    while (!grouped_.Empty())
        Deselect(ToInfo(grouped_.At(grouped_.Count() - 1)));
}

void JuvSelectedItemsGrouped::Select(int index)
{
    if (IsForwarding()) {
        if (JuvSelectedItems* d = Dispatcher())
            d->Select(index);
        return;
    }
    if (index < 0)
        return;
    // A position that is already selected does not end the call: it may have been selected through
    // a single occurrence, and the others are still to be added below.
    if (!entries_.Contains(0, index)) {
        if (!multiSelect_ && !entries_.Empty())
            Deselect(entries_.At(0).Pos);
        entries_.Append(0, index);
        Notify(index, selSelect);
    }
    const JuvGroupedCollection* collection = GetGroupedCollection();
    if (!collection)
        return;
    // Single selection means one item, not one grouped entry, so several occurrences of the same
    // item may be selected together. The first entry therefore tells whether the grouped selection
    // belongs to another item.
    if (!multiSelect_ && !grouped_.Empty() && collection->TranslateIndexToGlobal(ToInfo(grouped_.At(0))) != index)
        DeselectAllGrouped();
    ForEachOccurrence(index, [this](JuvGroupedItemInfo info) {
        if (!grouped_.Contains(info.GroupIndex, info.ItemIndex)) {
            grouped_.Append(info.GroupIndex, info.ItemIndex);
            NotifyGrouped(info, selSelect);
        }
        return true;
    });
}

void JuvSelectedItemsGrouped::Deselect(int index)
{
    if (IsForwarding()) {
        if (JuvSelectedItems* d = Dispatcher())
            d->Deselect(index);
        return;
    }
    if (index < 0)
        return;
    if (entries_.Remove(0, index))
        Notify(index, selDeselect);
    // Deselecting by collection position takes out the item's occurrences in every group, even if
    // there was no flat entry to remove.
    ForEachOccurrence(index, [this](JuvGroupedItemInfo info) {
        if (grouped_.Remove(info.GroupIndex, info.ItemIndex))
            NotifyGrouped(info, selDeselect);
        return true;
    });
}

void JuvSelectedItemsGrouped::Select(JuvGroupedItemInfo info)
{
    const JuvGroupedCollection* collection = GetGroupedCollection();
    if (!collection)
        return;
    if (IsForwarding()) {
        if (JuvSelectedItemsGrouped* d = GroupedDispatcher())
            d->Select(info);
        return;
    }
    if (info.ItemIndex < 0 || grouped_.Contains(info.GroupIndex, info.ItemIndex))
        return;
    const int index = collection->TranslateIndexToGlobal(info);
    // For an item at position 7 shown in groups 0 and 2, selecting the second occurrence keeps the
    // first, as both translate to 7. An occurrence of another item replaces them.
    if (!multiSelect_ && !grouped_.Empty() && collection->TranslateIndexToGlobal(ToInfo(grouped_.At(0))) != index)
        DeselectAllGrouped();
    grouped_.Append(info.GroupIndex, info.ItemIndex);
    NotifyGrouped(info, selSelect);
    if (index >= 0 && !entries_.Contains(0, index)) {
        // An old flat entry can remain here if none of its occurrences was selected, because
        // DeselectAllGrouped did not reach it.
        if (!multiSelect_ && !entries_.Empty())
            Deselect(entries_.At(0).Pos);
        entries_.Append(0, index);
        Notify(index, selSelect);
    }
}

void JuvSelectedItemsGrouped::Deselect(JuvGroupedItemInfo info)
{
    const JuvGroupedCollection* collection = GetGroupedCollection();
    if (!collection)
        return;
    if (IsForwarding()) {
        if (JuvSelectedItemsGrouped* d = GroupedDispatcher())
            d->Deselect(info);
        return;
    }
    if (info.ItemIndex < 0 || !grouped_.Remove(info.GroupIndex, info.ItemIndex))
        return;
    NotifyGrouped(info, selDeselect);
    const int index = collection->TranslateIndexToGlobal(info);
    // The flat entry stays as long as one occurrence is selected. With position 7 selected in
    // groups 0 and 2, deselecting it in group 0 leaves 7 selected; deselecting it in group 2 as
    // well removes it.
    if (index < 0 || HasSelectedOccurrence(index))
        return;
    if (entries_.Remove(0, index))
        Notify(index, selDeselect);
}

bool JuvSelectedItemsGrouped::IsSelected(JuvGroupedItemInfo info) const
{
    if (!GetGroupedCollection())
        return false;
    if (IsForwarding()) {
        const JuvSelectedItemsGrouped* d = GroupedDispatcher();
        return d && d->IsSelected(info);
    }
    return grouped_.Contains(info.GroupIndex, info.ItemIndex);
}

void JuvSelectedItemsGrouped::SelectAll(bool expandedOnly)
{
    const JuvGroupedCollection* collection = GetGroupedCollection();
    if (!collection)
        return;
    if (IsForwarding()) {
        if (JuvSelectedItemsGrouped* d = GroupedDispatcher())
            d->SelectAll(expandedOnly);
        return;
    }
    if (!multiSelect_)
        return;
    entries_.Clear();
    // The flat side takes the whole collection whatever expandedOnly says; the flag narrows only
    // the grouped side.
    entries_.AppendRange(0, 0, collection->GetCount());
    Notify(-1, selSelectAll);
    grouped_.Clear();
    const JuvGroups* groups = collection->GetGroups();
    for (int g = 0; groups && g < groups->GetCount(); ++g) {
        const JuvGroup* group = groups->GetItem(g);
        // Hidden groups are left out in both cases, collapsed ones only with expandedOnly. Each
        // group taken adds one range that starts at its place 0.
        if (group && group->GetVisible() && (group->GetExpanded() || !expandedOnly))
            grouped_.AppendRange(g, 0, group->GetItemsCount());
    }
    NotifyGrouped({}, selSelectAll);
}

void JuvSelectedItemsGrouped::Clear()
{
    if (IsForwarding()) {
        if (JuvSelectedItems* d = Dispatcher())
            d->Clear();
        return;
    }
    if (entries_.Empty() && grouped_.Empty())
        return;
    entries_.Clear();
    // The sides are emptied and reported in turn, so a listener of this first selClear can still
    // read the grouped entries.
    Notify(-1, selClear);
    grouped_.Clear();
    NotifyGrouped({}, selClear);
}

void JuvSelectedItemsGrouped::OnCollectionChange(JuvEventDescription* desc)
{
    FollowFocus(desc);
    if (IsForwarding())
        return;
    // An item change shifts only the flat side. The grouped side is shifted by the group
    // descriptors handled below.
    if (RemapPositions(desc))
        return;
    if (const auto* change = dynamic_cast<JuvGroupEventDesc*>(desc)) {
        // A change within one group touches only that group's lane. The indices read as in
        // RemapPositions: old alone is a removal, new alone an insertion, both a move.
        const int g = change->GroupIndex;
        const int o = change->OldIndex;
        const int n = change->NewIndex;
        if (o >= 0 && n < 0) {
            grouped_.Remove(g, o);
            grouped_.CloseGap(g, o);
        } else if (o >= 0 && n >= 0) {
            grouped_.MoveKey(g, o, n);
        } else if (o < 0 && n >= 0) {
            grouped_.OpenGap(g, n);
        }
    } else if (const auto* change = dynamic_cast<JuvGroupsEventDesc*>(desc)) {
        // Here the indices are those of whole groups, so entire lanes shift while the places
        // inside them stay.
        const int o = change->OldIndex;
        const int n = change->NewIndex;
        if (o >= 0 && n < 0) {
            // The entries of the removed group must go before the lanes behind it are renumbered,
            // or they would be taken for those of the next group.
            grouped_.RemoveLane(o);
            grouped_.CloseLaneGap(o);
        } else if (o >= 0 && n >= 0) {
            grouped_.MoveLane(o, n);
        } else if (o < 0 && n >= 0) {
            grouped_.OpenLaneGap(n);
        }
    }
}

void JuvSelectedItemsGrouped::SetMultiSelect(bool multiSelect)
{
    // The base version both forwards and handles a collection without groups, where only the flat
    // entries count.
    if (IsForwarding() || !GetGroupedCollection()) {
        JuvSelectedItems::SetMultiSelect(multiSelect);
        return;
    }
    multiSelect_ = multiSelect;
    if (multiSelect)
        return;
    // Last first, so the entry numbers still to be visited stay valid. With two occurrences of
    // item 7 and then one of item 9 selected, the 9 goes on both sides, then the second 7, and
    // item 7 stays selected through its first occurrence.
    for (int entry = grouped_.Count() - 1; entry >= 1; --entry)
        Deselect(ToInfo(grouped_.At(entry)));
}

void JuvSelectedItemsGrouped::SetGlobal(bool global)
{
    // Read before the base call changes it: grouped_ is copied only on the step from global to
    // local, where the base copies just the flat entries and the mode. On the way to global, the
    // base's call to the virtual Clear empties both sides.
    const bool wasGlobal = GetGlobal();
    JuvSelectedItems::SetGlobal(global);
    if (IsDispatcher() || !wasGlobal || global)
        return;
    if (const JuvSelectedItemsGrouped* d = GroupedDispatcher())
        grouped_ = d->grouped_;
}

void JuvSelectedItemsGrouped::SetFocusedItemIndex(int index)
{
    if (IsDispatcher() || index == focusedItemIndex_)
        return;
    focusedItemIndex_ = index;
    Notify(index, selFocus);
    const JuvGroupedCollection* collection = GetGroupedCollection();
    if (!collection)
        return;
    // The grouped focus follows to the occurrence that ForEachOccurrence would visit first. The
    // field is set directly, because the two focus setters would otherwise call each other.
    const JuvGroupedItemInfo info = collection->TranslateIndexToGroup(index, {});
    if (info != focusedGrouped_) {
        focusedGrouped_ = info;
        NotifyGrouped(info, selFocus);
    }
}

void JuvSelectedItemsGrouped::SetFocusedItemIndexGrouped(JuvGroupedItemInfo info)
{
    if (IsDispatcher() || info == focusedGrouped_)
        return;
    focusedGrouped_ = info;
    NotifyGrouped(info, selFocus);
    const JuvGroupedCollection* collection = GetGroupedCollection();
    if (!collection)
        return;
    const int index = collection->TranslateIndexToGlobal(info);
    // Moving the focus between two occurrences of one item leaves the collection position as it
    // is, so only the grouped notification goes out.
    if (index != focusedItemIndex_) {
        focusedItemIndex_ = index;
        Notify(index, selFocus);
    }
}

int JuvSelectedItemsGrouped::Find(JuvGroupedItemInfo info) const
{
    return IsForwarding() ? -1 : grouped_.Find(info.GroupIndex, info.ItemIndex);
}

void JuvSelectedItemsGrouped::RemoveGroupedAt(int entry)
{
    // Only the grouped entry goes, without notification; the flat entry of the item is not
    // touched.
    if (!IsForwarding())
        grouped_.RemoveAt(entry);
}

int JuvSelectedItemsGrouped::GetCountGrouped() const
{
    if (IsForwarding()) {
        const JuvSelectedItemsGrouped* d = GroupedDispatcher();
        return d ? d->GetCountGrouped() : 0;
    }
    return grouped_.Count();
}

JuvGroupedItemInfo JuvSelectedItemsGrouped::GetItemIndexGrouped(int entry) const
{
    if (IsForwarding()) {
        const JuvSelectedItemsGrouped* d = GroupedDispatcher();
        return d ? d->GetItemIndexGrouped(entry) : JuvGroupedItemInfo{};
    }
    return ToInfo(grouped_.At(entry));
}

JuvItem* JuvSelectedItemsGrouped::GetItemGrouped(int entry) const
{
    const JuvGroupedCollection* collection = GetGroupedCollection();
    if (!collection)
        return nullptr;
    // No forwarding branch is needed: GetItemIndexGrouped forwards by itself, and a view and its
    // dispatcher have the same collection.
    const int index = collection->TranslateIndexToGlobal(GetItemIndexGrouped(entry));
    return index < 0 ? nullptr : collection->GetItem(index);
}

JuvItem* JuvSelectedItemsGrouped::GetFirstSelectedItemGrouped() const
{
    if (IsForwarding()) {
        const JuvSelectedItemsGrouped* d = GroupedDispatcher();
        return d ? d->GetFirstSelectedItemGrouped() : nullptr;
    }
    const JuvGroupedCollection* collection = GetGroupedCollection();
    if (!collection || grouped_.Empty())
        return nullptr;
    // Lowest compares group keys here, not collection positions, so the item can differ from the
    // one GetFirstSelectedItem returns.
    const int index = collection->TranslateIndexToGlobal(ToInfo(grouped_.Lowest()));
    return index < 0 ? nullptr : collection->GetItem(index);
}
