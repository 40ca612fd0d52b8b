/*
 * Fans each update bracket and change out to the selection, the attached containers and the event
 * handlers, and binds items and containers to the collection by back pointer. Items report their
 * changes through that pointer, while BeginUpdate and EndUpdate count nesting and send the bracket
 * notifications at the outermost pair. Containers are referenced, not owned; the selection is
 * owned and made by the first GetSelectedItems call.
 */
#include "itemview/model/JuvCollection.h"

#include "itemview/model/JuvItem.h"
#include "itemview/model/JuvSelectedItems.h"
#include "itemview/model/JuvViewLinks.h"

#include <algorithm>

JuvCollection::JuvCollection(TComponent* owner) : TComponent(owner) {}

JuvCollection::~JuvCollection()
{
    // Cleared while still reachable, so that views reading it during the notification find it.
    if (selection_)
        selection_->Clear();
    selection_.reset();
    DetachAllContainers();
}

JuvSelectedItems* JuvCollection::GetSelectedItems()
{
    // Made here and not in the constructor, where the virtual CreateSelectedItems would not yet
    // reach a derived override.
    if (!selection_)
        selection_.reset(CreateSelectedItems());
    return selection_.get();
}

JuvSelectedItems* JuvCollection::CreateSelectedItems()
{
    return new JuvSelectedItems(this);
}

void JuvCollection::CollectionBeginUpdate()
{
    // Tests the pointer itself, since GetSelectedItems would create a selection just to notify it.
    if (selection_)
        selection_->OnCollectionBeginUpdate();
    for (size_t i = 0; i < containers_.size(); ++i)
        containers_[i]->OnCollectionBeginUpdate();
}

void JuvCollection::CollectionEndUpdate()
{
    if (selection_)
        selection_->OnCollectionEndUpdate();
    for (size_t i = 0; i < containers_.size(); ++i)
        containers_[i]->OnCollectionEndUpdate();
}

void JuvCollection::CollectionChange(JuvEventDescription* desc)
{
    if (selection_)
        selection_->OnCollectionChange(desc);
    // The list is read afresh on each step: a receiver may detach itself.
    for (size_t i = 0; i < containers_.size(); ++i)
        containers_[i]->OnCollectionChange(desc);
    if (OnChange)
        OnChange(this, desc);
}

void JuvCollection::OnSelectionChanged(JuvEventDescription* desc)
{
    if (OnSelectionChange)
        OnSelectionChange(this, desc);
}

void JuvCollection::AttachContainer(JuvContainerInterface* container)
{
    if (!container || IndexOfContainer(container) >= 0)
        return;
    // Listed before SetCollection, so an attach repeated from inside that call finds the container
    // and returns.
    containers_.push_back(container);
    container->SetCollection(this);
}

void JuvCollection::DetachContainer(JuvContainerInterface* container)
{
    const int index = IndexOfContainer(container);
    if (index < 0)
        return;
    // Erased before SetCollection(nullptr), so a nested detach of the same container finds
    // nothing.
    containers_.erase(containers_.begin() + index);
    container->SetCollection(nullptr);
}

void JuvCollection::DetachAllContainers()
{
    while (!containers_.empty())
        DetachContainer(containers_.front());
}

int JuvCollection::IndexOfContainer(JuvContainerInterface* container) const
{
    if (!container)
        return -1;
    const auto it = std::find(containers_.begin(), containers_.end(), container);
    return it == containers_.end() ? -1 : static_cast<int>(it - containers_.begin());
}

JuvContainerInterface* JuvCollection::GetContainer(int index) const
{
    return index >= 0 && index < GetContainerCount() ? containers_[index] : nullptr;
}

void JuvCollection::BeginUpdate()
{
    // With two nested pairs the count goes 1, 2, 1, 0: begin is sent on the step from 0, end on
    // the step to 0.
    if (updateCount_++ == 0)
        CollectionBeginUpdate();
}

void JuvCollection::EndUpdate()
{
    // An unpaired end is ignored: a negative count would lose every later bracket.
    if (updateCount_ <= 0)
        return;
    if (updateCount_ == 1) {
        CollectionEndUpdate();  // IsCollectionUpdating still answers true while it runs
        updateCount_ = 0;
    } else {
        --updateCount_;
    }
}

bool JuvCollection::SetItemCollection(JuvItem* item)
{
    if (!item || item->GetCollection())
        return false;
    // Sets the back pointer only; storing the item is left to the caller.
    item->SetCollection(this);
    return true;
}

void JuvCollection::ClearItemCollection(JuvItem* item)
{
    if (item && item->GetCollection() == this)
        item->SetCollection(nullptr);
}
