/*
 * Keeps an ordered, owning list of button items and reports changes to a listener through two
 * callbacks. Additions and removals go through Notify to OnItemChange, while item setters go
 * through Changed to Update and OnUpdate. An added item is reported once it is in the list and a
 * removed one while it is still there, so the listener can look up either. IDs come from a counter
 * that is not reset by Clear, so a listener can use them as keys.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXButtonsCollection.h"

#include <algorithm>

TYOXButtonItem::TYOXButtonItem(TYOXButtonsCollection* collection, int id) : collection_(collection), id_(id) {}

int TYOXButtonItem::Index() const { return collection_->IndexOf(this); }
void TYOXButtonItem::SetIndex(int index) { collection_->Move(Index(), index); }

void TYOXButtonItem::SetAction(TBasicAction* action)
{
    if (action_ == action) return;
    action_ = action;
    Changed();
}

void TYOXButtonItem::SetImageIndex(int index)
{
    if (imageIndex_ == index) return;
    imageIndex_ = index;
    Changed();
}

void TYOXButtonItem::SetSkinDataName(const std::string& name)
{
    if (skinDataName_ == name) return;
    skinDataName_ = name;
    Changed();
}

void TYOXButtonItem::Assign(const TYOXButtonItem& source)
{
    action_ = source.action_;
    imageIndex_ = source.imageIndex_;
    skinDataName_ = source.skinDataName_;
    Changed();
}

void TYOXButtonItem::Changed() { collection_->Update(this); }

TYOXButtonsCollection::~TYOXButtonsCollection() = default;

TYOXButtonItem* TYOXButtonsCollection::Add() { return Insert(Count()); }

TYOXButtonItem* TYOXButtonsCollection::Insert(int index)
{
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, std::make_unique<TYOXButtonItem>(this, nextId_++));
    TYOXButtonItem* item = items_[index].get();
    Notify(item, cnAdded);
    Update(nullptr);  // later items moved
    return item;
}

void TYOXButtonsCollection::Delete(int index)
{
    if (index < 0 || index >= Count()) return;
    // The listener gets the item while it is still alive and in the list; the Update after the
    // erase then lets it lay out the shortened list.
    Notify(items_[index].get(), cnDeleting);
    items_.erase(items_.begin() + index);
    Update(nullptr);
}

void TYOXButtonsCollection::Clear()
{
    while (Count() > 0) {
        Notify(items_.back().get(), cnDeleting);
        items_.pop_back();
    }
    Update(nullptr);
}

void TYOXButtonsCollection::Assign(const TYOXButtonsCollection& source)
{
    if (&source == this) return;
    Clear();
    // Copies get new IDs from this collection's own counter, not the IDs of the source items.
    for (const auto& item : source.items_) Add()->Assign(*item);
}

TYOXButtonItem* TYOXButtonsCollection::Items(int index) const
{
    return index >= 0 && index < Count() ? items_[index].get() : nullptr;
}

int TYOXButtonsCollection::IndexOf(const TYOXButtonItem* item) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[i].get() == item) return i;
    return -1;
}

int TYOXButtonsCollection::IndexOfID(int id) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[i]->ID() == id) return i;
    return -1;
}

void TYOXButtonsCollection::Move(int from, int to)
{
    if (from < 0 || from >= Count()) return;
    // The target counts positions after the removal: with A B C D, Move(0, 2) gives B C A D. The
    // limit of Count() - 1 keeps the insertion inside the shortened list.
    to = std::clamp(to, 0, Count() - 1);
    if (from == to) return;
    auto item = std::move(items_[from]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
    Update(nullptr);
}

void TYOXButtonsCollection::DoItemChange(TYOXButtonItem* item, TCollectionNotification action)
{
    if (OnItemChange) OnItemChange(item, action);
}

void TYOXButtonsCollection::Notify(TYOXButtonItem* item, TCollectionNotification action) { DoItemChange(item, action); }

void TYOXButtonsCollection::Update(TYOXButtonItem* item)
{
    if (OnUpdate) OnUpdate(item);
}
