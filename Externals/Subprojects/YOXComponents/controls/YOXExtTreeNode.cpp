/*
 * Implements a tree of linked nodes and the cell texts belonging to them. A change to a cell
 * climbs from the item through its list to the node, which asks the host for a repaint if no
 * collapsed ancestor hides it. Nodes are joined by parent, sibling and first-child pointers, so
 * positions and counts are found by walking. Changes of structure, expansion and selection also
 * inform the owning collection, and they update the node's own state before the host refreshes.
 * Without an owner or host, the notifications fall away.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXExtTreeNode.h"

#include "Externals/Subprojects/YOXComponents/controls/YOXExtTreeNodes.h"

// --- Sub-items -----------------------------------------------------------------------------

void TYOXExtTreeSubItem::Changed()
{
    // An item without a list, or in a list without a node, changes silently.
    if (list_) list_->Changed();
}

void TYOXExtTreeSubItem::SetText(const std::string& text)
{
    if (text == text_) return;
    text_ = text;
    Changed();
}

void TYOXExtTreeSubItem::SetImageIndex(int index)
{
    if (index == imageIndex_) return;
    imageIndex_ = index;
    Changed();
}

void TYOXExtTreeSubItem::SetSelectedIndex(int index)
{
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    Changed();
}

void TYOXExtTreeSubItems::Changed()
{
    if (node_) node_->ItemChange();
}

TYOXExtTreeSubItem* TYOXExtTreeSubItems::Add(const std::string& text)
{
    auto item = std::make_unique<TYOXExtTreeSubItem>();
    // Written straight to the field, so that the new item causes one notification, sent after it
    // is in the list.
    item->text_ = text;
    item->list_ = node_ ? this : nullptr;
    items_.push_back(std::move(item));
    Changed();
    return items_.back().get();
}

TYOXExtTreeSubItem* TYOXExtTreeSubItems::Insert(int index, const std::string& text)
{
    // An index equal to Count is refused too, so an empty list accepts no insertion.
    if (index < 0 || index >= Count()) return nullptr;
    auto item = std::make_unique<TYOXExtTreeSubItem>();
    item->text_ = text;
    item->list_ = node_ ? this : nullptr;
    // Taken before the move empties item. The list owns the object, and the pointer stays good
    // while other items come and go, until this one is deleted.
    TYOXExtTreeSubItem* result = item.get();
    items_.insert(items_.begin() + index, std::move(item));
    Changed();
    return result;
}

void TYOXExtTreeSubItems::Delete(int index)
{
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
    Changed();
}

void TYOXExtTreeSubItems::ClearSubItems()
{
    items_.clear();
    Changed();
}

TYOXExtTreeSubItem* TYOXExtTreeSubItems::GetSubItem(int index) const
{
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

// --- Node: queries -------------------------------------------------------------------------

TYOXExtTreeViewNode::TYOXExtTreeViewNode(TYOXExtTreeViewNodes* owner) : owner_(owner), subItems_(this) {}

TYOXExtTreeHost* TYOXExtTreeViewNode::Host() const { return owner_ ? owner_->Host() : nullptr; }

void TYOXExtTreeViewNode::RepaintWhenVisible() const
{
    if (Host() && GetVisible()) Host()->TreeInvalidate();
}

bool TYOXExtTreeViewNode::GetVisible() const
{
    // Looks at the ancestors only; whether the node itself is expanded hides its children, not the
    // node.
    for (const TYOXExtTreeViewNode* p = parent_; p; p = p->parent_)
        if (!p->expanded_) return false;
    return true;
}

int TYOXExtTreeViewNode::GetIndex() const
{
    int n = 0;
    for (const TYOXExtTreeViewNode* p = prev_; p; p = p->prev_) ++n;
    return n;
}

int TYOXExtTreeViewNode::GetCount() const
{
    int n = 0;
    for (const TYOXExtTreeViewNode* c = firstChild_; c; c = c->next_) ++n;
    return n;
}

int TYOXExtTreeViewNode::GetLevel() const
{
    int n = 0;
    for (const TYOXExtTreeViewNode* p = parent_; p; p = p->parent_) ++n;
    return n;
}

TYOXExtTreeViewNode* TYOXExtTreeViewNode::GetChildItem(int n) const
{
    // A negative index would otherwise end the loop at once and return the first child.
    if (n < 0) return nullptr;
    TYOXExtTreeViewNode* c = firstChild_;
    while (c && n-- > 0) c = c->next_;
    return c;
}

TYOXExtTreeViewNode* TYOXExtTreeViewNode::GetLastChild() const
{
    TYOXExtTreeViewNode* c = firstChild_;
    while (c && c->next_) c = c->next_;
    return c;
}

TYOXExtTreeViewNode* TYOXExtTreeViewNode::GetNextChild(TYOXExtTreeViewNode* child) const
{
    // The parent test rejects a node from another branch, whose sibling would not be a child of
    // this one.
    return child && child->parent_ == this ? child->next_ : nullptr;
}

TYOXExtTreeViewNode* TYOXExtTreeViewNode::GetPrevChild(TYOXExtTreeViewNode* child) const
{
    return child && child->parent_ == this ? child->prev_ : nullptr;
}

int TYOXExtTreeViewNode::IndexOf(const TYOXExtTreeViewNode* child) const
{
    return child && child->parent_ == this ? child->GetIndex() : -1;
}

bool TYOXExtTreeViewNode::IsDescendantOf(const TYOXExtTreeViewNode* node) const
{
    for (const TYOXExtTreeViewNode* p = parent_; p; p = p->parent_)
        if (p == node) return true;
    return false;
}

TYOXExtTreeViewNode* TYOXExtTreeViewNode::GetNext() const
{
    // Goes into the children even when the node is collapsed. From a leaf, the climb starts at the
    // node itself and takes the first next sibling it meets.
    if (firstChild_) return firstChild_;
    for (const TYOXExtTreeViewNode* n = this; n; n = n->parent_)
        if (n->next_) return n->next_;
    return nullptr;
}

TYOXExtTreeViewNode* TYOXExtTreeViewNode::GetNextVisible() const
{
    if (GetVisible()) {
        // Below a visible node the next visible one is its first child when expanded, else the
        // next sibling of it or of its nearest ancestor that has one.
        if (expanded_ && firstChild_) return firstChild_;
        for (const TYOXExtTreeViewNode* n = this; n; n = n->parent_)
            if (n->next_) return n->next_;
        return nullptr;
    }
    // From a hidden node, walks on in pre-order until it leaves the collapsed branch; null when no
    // visible node follows.
    TYOXExtTreeViewNode* n = GetNext();
    while (n && !n->GetVisible()) n = n->GetNext();
    return n;
}

TYOXExtTreeViewNode* TYOXExtTreeViewNode::GetPrev() const
{
    // Descends through expanded nodes only, so a collapsed previous sibling is itself the answer.
    // For a visible node that makes the result visible too.
    if (!prev_) return parent_;
    TYOXExtTreeViewNode* n = prev_;
    while (n->expanded_ && n->firstChild_) n = n->GetLastChild();
    return n;
}

TYOXExtTreeViewNode* TYOXExtTreeViewNode::GetPrevVisible() const
{
    if (!GetVisible()) {
        // Everything between a collapsed ancestor and this node is hidden too.
        TYOXExtTreeViewNode* hider = parent_;
        while (hider && !hider->GetVisible()) hider = hider->parent_;
        return hider;
    }
    return GetPrev();
}

// --- Node: changes -------------------------------------------------------------------------

void TYOXExtTreeViewNode::SetText(const std::string& text)
{
    if (text == text_) return;
    text_ = text;
    RepaintWhenVisible();
}

void TYOXExtTreeViewNode::SetImageIndex(int index)
{
    if (index == imageIndex_) return;
    imageIndex_ = index;
    RepaintWhenVisible();
}

void TYOXExtTreeViewNode::SetSelectedIndex(int index)
{
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    // The selected image matters only while the node is selected.
    if (selected_) RepaintWhenVisible();
}

void TYOXExtTreeViewNode::SetUseBGColor(bool use)
{
    if (use == useBGColor_) return;
    useBGColor_ = use;
    RepaintWhenVisible();
}

void TYOXExtTreeViewNode::SetBGColor(TColor color)
{
    if (color == bgColor_) return;
    bgColor_ = color;
    RepaintWhenVisible();
}

void TYOXExtTreeViewNode::ItemChange() { RepaintWhenVisible(); }

void TYOXExtTreeViewNode::SetCheckChild(TYOXCheckState state)
{
    // Stops at a node already in the wanted state, and its branch is then left as it is.
    if (state == checkState_ || state == ckGrayed) return;
    checkState_ = state;
    for (TYOXExtTreeViewNode* c = firstChild_; c; c = c->next_) {
        if (c->checkState_ == state) continue;
        c->SetCheckChild(state);
        // Sent after the child's own branch is done, so notifications come from the bottom up. The
        // node the call started on is not reported.
        if (Host()) Host()->TreeChangeStateNotify(c);
    }
}

void TYOXExtTreeViewNode::SetChecked(TYOXCheckState state)
{
    if (state == checkState_ || state == ckGrayed) return;
    SetCheckChild(state);
    // The branch below is settled first, as the ancestors derive their state from it. With two
    // unchecked children, checking one turns the parent ckGrayed, and checking the other turns it
    // ckChecked.
    for (TYOXExtTreeViewNode* p = parent_; p; p = p->parent_) {
        const TYOXCheckState s = p->GetState();
        if (s == p->checkState_) continue;
        p->checkState_ = s;
        if (Host()) Host()->TreeChangeStateNotify(p);
    }
    if (Host()) Host()->TreeInvalidate();
}

TYOXCheckState TYOXExtTreeViewNode::GetState() const
{
    // A leaf answers with its own mark; a parent's is worked out from its descendants and its
    // stored mark ignored. The loop ends early once both kinds were seen.
    if (!firstChild_) return checkState_;
    bool checked = false, unchecked = false;
    for (const TYOXExtTreeViewNode* c = firstChild_; c && !(checked && unchecked); c = c->next_) {
        const TYOXCheckState s = c->firstChild_ ? c->GetState() : (c->checkState_ == ckChecked ? ckChecked : ckUnchecked);
        // A ckGrayed branch passes both tests and so sets both flags, which makes every ancestor
        // grayed as well.
        if (s != ckUnchecked) checked = true;
        if (s != ckChecked) unchecked = true;
    }
    if (!checked) return ckUnchecked;
    return unchecked ? ckGrayed : ckChecked;
}

void TYOXExtTreeViewNode::SetExpanded(bool expanded)
{
    if (expanded == expanded_) return;
    TYOXExtTreeHost* host = Host();
    bool allow = true;
    // The host may clear allow, and then nothing changes and no further event follows.
    if (host) host->TreeExpanding(this, expanded, allow);
    if (!allow) return;
    expanded_ = expanded;
    if (owner_) owner_->ShapeChanged();
    // Without children no row appears or goes, so the refresh is skipped, though both events are
    // still sent.
    if (host && firstChild_) host->TreeRefresh();
    if (host) host->TreeExpanded(this, expanded);
}

void TYOXExtTreeViewNode::Expand(bool recursive)
{
    // The parent opens before its children. A refusal by the host does not stop the recursion into
    // them.
    SetExpanded(true);
    if (recursive)
        for (TYOXExtTreeViewNode* c = firstChild_; c; c = c->next_) c->Expand(true);
}

void TYOXExtTreeViewNode::Collapse(bool recursive)
{
    SetExpanded(false);
    if (recursive)
        for (TYOXExtTreeViewNode* c = firstChild_; c; c = c->next_) c->Collapse(true);
}

void TYOXExtTreeViewNode::SetSelected(bool selected)
{
    // A hidden node cannot be selected, but it can always be deselected: a collapse may hide a
    // selected node, which must not stay selected for good.
    if (selected == selected_ || (selected && !GetVisible())) return;
    TYOXExtTreeHost* host = Host();
    // With single selection the others are cleared before this node is marked, so two are never
    // selected at once. The nested calls pass false and skip this block, and each one reports its
    // own change to the host.
    if (selected && owner_ && !(host && host->TreeMultiSelect())) {
        for (int i = 0; i < owner_->GetItemsCount(); ++i) {
            TYOXExtTreeViewNode* other = owner_->GetItem(i);
            if (other != this && other->selected_) other->SetSelected(false);
        }
    }
    selected_ = selected;
    if (owner_) owner_->SelectionChanged();
    if (host) {
        host->TreeChangeSelected(this);
        host->TreeRefresh();
    }
}

void TYOXExtTreeViewNode::Delete()
{
    if (owner_) owner_->Delete(this);
}

// Needs an owner: each round relies on Delete to move firstChild_ on to the next child.
void TYOXExtTreeViewNode::DeleteChildren()
{
    while (firstChild_) firstChild_->Delete();
}

void TYOXExtTreeViewNode::Unlink()
{
    // Keeps the owner's record of the last top-level node right: the previous sibling takes over,
    // or null when there is none.
    if (owner_ && owner_->lastTop_ == this) owner_->lastTop_ = prev_ && !parent_ ? prev_ : nullptr;
    // What pointed at this node is its previous sibling, its parent, or the owner's first_ for the
    // first top-level node.
    if (prev_) prev_->next_ = next_;
    else if (parent_) parent_->firstChild_ = next_;
    else if (owner_ && owner_->first_ == this) owner_->first_ = next_;
    if (next_) next_->prev_ = prev_;
    // firstChild_ is kept, so the whole branch travels with the node.
    prev_ = next_ = parent_ = nullptr;
    if (owner_) owner_->ShapeChanged();
}

void TYOXExtTreeViewNode::MoveTo(TYOXExtTreeViewNode* destination, TNodeAttachMode mode)
{
    // Moving a node into its own branch would detach that branch as a closed loop.
    if (!destination || destination == this || destination->IsDescendantOf(this) || !owner_) return;
    // Comes before the switch, which reads firstChild_ or first_: had this node been the first one
    // there, it would be handed to LinkBefore as its own neighbour.
    Unlink();
    switch (mode) {
    // For naAdd, naAddFirst and naInsert the node becomes a sibling of destination; for the two
    // child modes, destination becomes its parent.
    case naAdd: owner_->LinkBefore(this, destination->parent_, nullptr); break;
    case naAddFirst:
        owner_->LinkBefore(this, destination->parent_,
                           destination->parent_ ? destination->parent_->firstChild_ : owner_->first_);
        break;
    case naInsert: owner_->LinkBefore(this, destination->parent_, destination); break;
    case naAddChild: owner_->LinkBefore(this, destination, nullptr); break;
    case naAddChildFirst: owner_->LinkBefore(this, destination, destination->firstChild_); break;
    }
    owner_->UpdateHasChildren();
    if (Host()) Host()->TreeRefresh();
}

void TYOXExtTreeViewNode::MakeVisible()
{
    if (Host()) Host()->TreeMakeVisible(this);
}

void TYOXExtTreeViewNode::EditText()
{
    if (Host()) Host()->TreeEditText(this);
}

TRect TYOXExtTreeViewNode::DisplayRect(TDisplayRectCode code)
{
    // Without a host there is no layout, so the answer is a default rectangle.
    return Host() ? Host()->TreeDisplayRect(this, code) : TRect();
}
