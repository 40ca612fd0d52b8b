/*
 * Owns the items and relays what they report. All items share link_, whose callback leads through
 * ItemChanged to Tell, and Tell fills in each listener's own link before calling it. Reports made
 * through Changed wait while updateCount_ is above zero, whereas adding, deleting and clearing are
 * told at once. Listeners are plain pointers and must unregister before they die.
 */
#include "Externals/Subprojects/YOXComponents/QELGraphicControls.h"

#include <algorithm>

TQELGraphicControls::TQELGraphicControls()
{
    link_.callback = [this](TQELLink* link) { ItemChanged(link); };
}

TQELGraphicControls::~TQELGraphicControls()
{
    // link_ is declared after items_ and so is destroyed first; the items have to let go of it
    // here.
    for (auto& item : items_) item->RemoveFreeItemsNotification(&link_);
}

TQELGraphicControl* TQELGraphicControls::Add()
{
    items_.push_back(std::make_unique<TQELGraphicControl>(this));
    TQELGraphicControl* item = items_.back().get();
    item->FreeItemsNotification(&link_);
    Tell(item, 0);
    return item;
}

void TQELGraphicControls::Delete(int index)
{
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
    // Told after the erase, so a listener that looks up a kept pointer with IndexOf finds it gone.
    Update(nullptr);
}

void TQELGraphicControls::Clear()
{
    items_.clear();
    Update(nullptr);
}

TQELGraphicControl* TQELGraphicControls::GetGraphicControl(int index) const
{
    return index >= 0 && index < Count() ? items_[index].get() : nullptr;
}

int TQELGraphicControls::IndexOf(const TQELGraphicControl* item) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[i].get() == item) return i;
    return -1;
}

void TQELGraphicControls::EndUpdate()
{
    // Nested pairs notify once, at the outermost end; a surplus EndUpdate does nothing.
    if (updateCount_ > 0 && --updateCount_ == 0) Update(nullptr);
}

void TQELGraphicControls::Changed(TQELGraphicControl* item)
{
    if (updateCount_ == 0) Update(item);
}

void TQELGraphicControls::Update(TQELGraphicControl* item) { Tell(item, 2); }

void TQELGraphicControls::FreeItemsNotification(TQELLink* link)
{
    if (std::find(listeners_.begin(), listeners_.end(), link) == listeners_.end()) listeners_.push_back(link);
}

void TQELGraphicControls::RemoveFreeItemsNotification(TQELLink* link)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), link), listeners_.end());
}

void TQELGraphicControls::ItemChanged(TQELLink* link) { Tell(link->sender, link->kind, link->oldList, link->newList); }

void TQELGraphicControls::Tell(TQELGraphicControl* sender, uint8_t kind, TspPngImageList* oldList,
                               TspPngImageList* newList)
{
    // Loops over a copy, because a callback may register or unregister links meanwhile.
    const std::vector<TQELLink*> listeners = listeners_;
    for (TQELLink* l : listeners) {
        l->sender = sender;
        l->kind = kind;
        l->oldList = oldList;
        l->newList = newList;
        if (l->callback) l->callback(l);
    }
}
