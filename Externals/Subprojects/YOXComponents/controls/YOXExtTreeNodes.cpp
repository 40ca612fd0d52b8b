/*
 * Builds, links, sorts and frees the nodes of one tree. An adder makes the node with NewNode,
 * hangs it into a sibling chain with LinkBefore and ends in Added, which passes on the parent's
 * check mark and refreshes the host. Delete works from the leaves up and tells the host before a
 * node goes, so that the host can drop its pointers. Places in the vector and sibling links are
 * separate orders: sorting rewrites the links, deleting shifts the places. LinkBefore, Clear and
 * SortChildren raise the shape version, on which the view's row cache depends.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXExtTreeNodes.h"

#include "platform/vcl/SysUtils.h"

#include <QString>

#include <algorithm>

namespace {
// Lower case as the user reads the text: ASCII directly, anything else through Unicode rules.
std::string LowerText(const std::string& text)
{
    // The cast matters where char is signed: the byte 0xC3 would read as -61 there and pass for
    // ASCII.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return LowerCase(text);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
}

int CompareBytes(const std::string& a, const std::string& b)
{
    const int c = a.compare(b);  // char_traits<char> compares as unsigned char
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
}  // namespace

TYOXExtTreeViewNodes::~TYOXExtTreeViewNodes()
{
    // Nodes go without events: the view is going too.
    host_ = nullptr;
    nodes_.clear();
}

TYOXExtTreeViewNode* TYOXExtTreeViewNodes::GetItem(int index) const
{
    return index >= 0 && index < GetItemsCount() ? nodes_[static_cast<size_t>(index)].get() : nullptr;
}

// The hint may lag behind the real end, so the walk goes on from it and stores where it stopped:
// after one append the next call follows a single link.
TYOXExtTreeViewNode* TYOXExtTreeViewNodes::GetLastTopNode() const
{
    // The last top-level node is remembered, so that appending many nodes stays linear.
    TYOXExtTreeViewNode* n = lastTop_ ? lastTop_ : first_;
    while (n && n->next_) n = n->next_;
    lastTop_ = n;
    return n;
}

// The node enters the list unlinked, with its index taken before push_back: with 3 nodes present
// it gets 3, its own place. Growing the vector moves the pointers and not the nodes, so node
// addresses stay valid.
TYOXExtTreeViewNode* TYOXExtTreeViewNodes::NewNode(const std::string& text)
{
    auto node = std::make_unique<TYOXExtTreeViewNode>(this);
    node->text_ = text;
    node->absoluteIndex_ = GetItemsCount();
    nodes_.push_back(std::move(node));
    ShapeChanged();
    return nodes_.back().get();
}

void TYOXExtTreeViewNodes::LinkBefore(TYOXExtTreeViewNode* node, TYOXExtTreeViewNode* parent, TYOXExtTreeViewNode* before)
{
    node->parent_ = parent;
    if (before) {
        node->next_ = before;
        node->prev_ = before->prev_;
        // Needs the old before->prev_, so it comes ahead of the line that overwrites it. Putting X
        // between A and B gives A.next = X, X.prev = A, X.next = B and B.prev = X; without an A, X
        // becomes the head of its level.
        if (before->prev_) before->prev_->next_ = node;
        else if (parent) parent->firstChild_ = node;
        else first_ = node;
        before->prev_ = node;
    } else {
        TYOXExtTreeViewNode* last = parent ? parent->GetLastChild() : GetLastTopNode();
        node->prev_ = last;
        node->next_ = nullptr;
        if (last) last->next_ = node;
        else if (parent) parent->firstChild_ = node;
        else first_ = node;
    }
    ShapeChanged();
}

// next wins over previous. A previous that ends its chain has a null next_, which LinkBefore takes
// as an append under parent, so the neighbour given must be a child of that parent.
TYOXExtTreeViewNode* TYOXExtTreeViewNodes::AddNode(TYOXExtTreeViewNode* parent, TYOXExtTreeViewNode* previous,
                                                   TYOXExtTreeViewNode* next, TYOXExtTreeViewNode* /*firstChild: a new node has none*/,
                                                   const std::string& text)
{
    TYOXExtTreeViewNode* node = NewNode(text);
    // Both sides are linked here, so that no back link is ever left stale.
    if (next) LinkBefore(node, parent, next);
    else if (previous) LinkBefore(node, parent, previous->next_);
    else LinkBefore(node, parent, nullptr);
    return Added(node);
}

TYOXExtTreeViewNode* TYOXExtTreeViewNodes::Added(TYOXExtTreeViewNode* node)
{
    if (node->parent_) {
        // A child of a checked parent starts checked; a grayed parent gives nothing.
        node->SetChecked(node->parent_->checkState_);
        SetHasChildren(true);
    }
    Refresh();
    return node;
}

// sibling only names the level: the node goes to the end of it, not next to sibling. A null
// sibling means the top level.
TYOXExtTreeViewNode* TYOXExtTreeViewNodes::Add(TYOXExtTreeViewNode* sibling, const std::string& text)
{
    TYOXExtTreeViewNode* node = NewNode(text);
    LinkBefore(node, sibling ? sibling->parent_ : nullptr, nullptr);
    return Added(node);
}

TYOXExtTreeViewNode* TYOXExtTreeViewNodes::AddFirst(TYOXExtTreeViewNode* sibling, const std::string& text)
{
    TYOXExtTreeViewNode* parent = sibling ? sibling->parent_ : nullptr;
    TYOXExtTreeViewNode* node = NewNode(text);
    LinkBefore(node, parent, parent ? parent->firstChild_ : first_);
    return Added(node);
}

TYOXExtTreeViewNode* TYOXExtTreeViewNodes::AddChild(TYOXExtTreeViewNode* parent, const std::string& text)
{
    TYOXExtTreeViewNode* node = NewNode(text);
    LinkBefore(node, parent, nullptr);
    return Added(node);
}

TYOXExtTreeViewNode* TYOXExtTreeViewNodes::AddChildFirst(TYOXExtTreeViewNode* parent, const std::string& text)
{
    TYOXExtTreeViewNode* node = NewNode(text);
    LinkBefore(node, parent, parent ? parent->firstChild_ : first_);
    return Added(node);
}

// Unlike Add, this puts the node directly before sibling; with null it becomes the first node of
// the tree.
TYOXExtTreeViewNode* TYOXExtTreeViewNodes::Insert(TYOXExtTreeViewNode* sibling, const std::string& text)
{
    TYOXExtTreeViewNode* node = NewNode(text);
    if (sibling) LinkBefore(node, sibling->parent_, sibling);
    else LinkBefore(node, nullptr, first_);
    return Added(node);
}

void TYOXExtTreeViewNodes::Renumber(size_t from)
{
    for (size_t i = from; i < nodes_.size(); ++i) nodes_[i]->absoluteIndex_ = static_cast<int>(i);
}

void TYOXExtTreeViewNodes::Delete(TYOXExtTreeViewNode* node)
{
    if (!node || node->owner_ != this) return;
    while (node->firstChild_) Delete(node->firstChild_);
    if (host_) host_->TreeNodeDeleting(node);
    TYOXExtTreeViewNode* parent = node->parent_;
    node->Unlink();
    // Read before the erase, which destroys node. The nodes behind it move down one place, so
    // numbering resumes at this index.
    const auto index = static_cast<size_t>(node->absoluteIndex_);
    nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(index));
    Renumber(index);
    // Ancestors take the state their remaining children give, silently. A parent left without
    // children keeps its own mark, but not a grayed one: that only describes a mix of children.
    for (TYOXExtTreeViewNode* p = parent; p; p = p->parent_) {
        const TYOXCheckState s = p->GetState();
        p->checkState_ = (s == ckGrayed && !p->firstChild_) ? ckUnchecked : s;
    }
    UpdateHasChildren();
    Refresh();
}

void TYOXExtTreeViewNodes::Clear()
{
    // Null stands for all nodes; the host hears it while they still exist.
    if (host_) host_->TreeNodeDeleting(nullptr);
    nodes_.clear();
    first_ = nullptr;
    lastTop_ = nullptr;
    ShapeChanged();
    SetHasChildren(false);
    Refresh();
}

void TYOXExtTreeViewNodes::EndUpdate()
{
    // Cleared before the call, because the view's TreeRefresh does nothing while Updating() is
    // true.
    updating_ = false;
    if (host_) host_->TreeRefresh();
}

void TYOXExtTreeViewNodes::Refresh()
{
    if (!updating_ && host_) host_->TreeRefresh();
}

void TYOXExtTreeViewNodes::SetHasChildren(bool value)
{
    if (value == hasChildren_) return;
    hasChildren_ = value;
    if (host_) host_->TreeHasChildrenChanged(value);
}

void TYOXExtTreeViewNodes::UpdateHasChildren()
{
    SetHasChildren(std::any_of(nodes_.begin(), nodes_.end(), [](const auto& n) { return n->firstChild_ != nullptr; }));
}

int TYOXExtTreeViewNodes::DefaultCompare(TYOXExtTreeViewNode* a, TYOXExtTreeViewNode* b) const
{
    if (a->parent_ != b->parent_) return 0;
    int result = 0;
    if (host_ && host_->TreeCompare(a, b, result)) return result;
    const int c = host_ ? host_->TreeSortedColumn() : 0;
    // Column 0 is the node's own text, so column 2 reads sub-item 1. When both cells are empty or
    // missing, the node texts decide instead.
    if (c > 0) {
        const TYOXExtTreeSubItem* sa = a->subItems_.GetSubItem(c - 1);
        const TYOXExtTreeSubItem* sb = b->subItems_.GetSubItem(c - 1);
        const std::string ta = sa ? sa->Text() : std::string();
        const std::string tb = sb ? sb->Text() : std::string();
        // Cells compare as they are, case and all; an empty one sorts first.
        if (!ta.empty() || !tb.empty()) return CompareBytes(ta, tb);
    }
    return CompareBytes(LowerText(a->text_), LowerText(b->text_));
}

void TYOXExtTreeViewNodes::SortChildren(TYOXExtTreeViewNode* node, bool ascending, TYOXTreeCompareFunc compare)
{
    std::vector<TYOXExtTreeViewNode*> items;
    for (TYOXExtTreeViewNode* c = node ? node->firstChild_ : first_; c; c = c->next_) items.push_back(c);
    if (items.empty()) return;
    // A merge sort: whatever an application's comparison returns, it never reads outside the list.
    std::stable_sort(items.begin(), items.end(), [&](TYOXExtTreeViewNode* a, TYOXExtTreeViewNode* b) {
        return (compare ? compare(a, b) : DefaultCompare(a, b)) < 0;
    });
    // Reversing after a stable sort also turns round equal nodes: A1, A2 with the same key come
    // out as A2, A1.
    if (!ascending) std::reverse(items.begin(), items.end());
    // Sibling links alone are rewritten; parents and absolute indexes stay, so GetItem keeps its
    // order.
    for (size_t i = 0; i < items.size(); ++i) {
        items[i]->prev_ = i > 0 ? items[i - 1] : nullptr;
        items[i]->next_ = i + 1 < items.size() ? items[i + 1] : nullptr;
    }
    if (node) node->firstChild_ = items.front();
    else first_ = items.front();
    lastTop_ = nullptr;
    ShapeChanged();
    for (TYOXExtTreeViewNode* item : items)
        if (item->firstChild_) SortChildren(item, ascending, nullptr);
    if (host_) host_->TreeInvalidate();
}
