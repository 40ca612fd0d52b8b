// TYOXExtTreeViewNodes: the node list of one tree view. It owns every node in creation order
// (a node's absolute index is its place here); the tree's shape lives only in the nodes' links.
// It also sorts siblings, by the view's column or by a comparison function.
#pragma once

#include "Externals/Subprojects/YOXComponents/controls/YOXExtTreeNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Negative, 0 or positive, as a sorts before, with or after b.
using TYOXTreeCompareFunc = int (*)(TYOXExtTreeViewNode* a, TYOXExtTreeViewNode* b);

class TYOXExtTreeViewNodes {
public:
    explicit TYOXExtTreeViewNodes(TYOXExtTreeHost* host) : host_(host) {}
    ~TYOXExtTreeViewNodes();
    TYOXExtTreeViewNodes(const TYOXExtTreeViewNodes&) = delete;
    TYOXExtTreeViewNodes& operator=(const TYOXExtTreeViewNodes&) = delete;

    TYOXExtTreeHost* Host() const { return host_; }
    TYOXExtTreeViewNode* GetItem(int index) const;
    int GetItemsCount() const { return static_cast<int>(nodes_.size()); }
    TYOXExtTreeViewNode* GetFirstNode() const { return first_; }
    // The last node of the top level.
    TYOXExtTreeViewNode* GetLastTopNode() const;

    TYOXExtTreeViewNode* AddNode(TYOXExtTreeViewNode* parent, TYOXExtTreeViewNode* previous,
                                 TYOXExtTreeViewNode* next, TYOXExtTreeViewNode* firstChild, const std::string& text);
    TYOXExtTreeViewNode* Add(TYOXExtTreeViewNode* sibling, const std::string& text);
    TYOXExtTreeViewNode* AddFirst(TYOXExtTreeViewNode* sibling, const std::string& text);
    TYOXExtTreeViewNode* AddChild(TYOXExtTreeViewNode* parent, const std::string& text);
    TYOXExtTreeViewNode* AddChildFirst(TYOXExtTreeViewNode* parent, const std::string& text);
    TYOXExtTreeViewNode* Insert(TYOXExtTreeViewNode* sibling, const std::string& text);
    void Delete(TYOXExtTreeViewNode* node);
    void Clear();

    // A flag, not a counter: it holds back the refresh after adding, deleting and clearing.
    void BeginUpdate() { updating_ = true; }
    void EndUpdate();
    bool Updating() const { return updating_; }

    // Orders the children of node (the top level for null) and every level below them; deeper
    // levels always use the default comparison.
    void SortChildren(TYOXExtTreeViewNode* node, bool ascending, TYOXTreeCompareFunc compare);
    // The default comparison: by the view's sorted column.
    int DefaultCompare(TYOXExtTreeViewNode* a, TYOXExtTreeViewNode* b) const;

    // True when some node has a child.
    bool HasChildren() const { return hasChildren_; }
    // Grows on every change of links, expansion or selection: a view caching its rows compares it.
    uint64_t ShapeVersion() const { return version_; }
    void ShapeChanged() { ++version_; }
    // Grows on every change of a node's selection.
    uint64_t SelectionVersion() const { return selectionVersion_; }
    void SelectionChanged() { ++selectionVersion_; }

private:
    friend class TYOXExtTreeViewNode;
    TYOXExtTreeViewNode* NewNode(const std::string& text);
    // Takes the parent's check mark and refreshes the view: the end of every adder.
    TYOXExtTreeViewNode* Added(TYOXExtTreeViewNode* node);
    void Refresh();
    void SetHasChildren(bool value);
    void UpdateHasChildren();
    // Links a free node in before `before` (null: at the end of the chain) among parent's
    // children (the top level for null).
    void LinkBefore(TYOXExtTreeViewNode* node, TYOXExtTreeViewNode* parent, TYOXExtTreeViewNode* before);
    void Renumber(size_t from);

    std::vector<std::unique_ptr<TYOXExtTreeViewNode>> nodes_;
    TYOXExtTreeHost* host_;
    TYOXExtTreeViewNode* first_ = nullptr;  // head of the top level
    mutable TYOXExtTreeViewNode* lastTop_ = nullptr;  // a hint: at or before the last top-level node
    uint64_t version_ = 0;
    uint64_t selectionVersion_ = 0;
    bool updating_ = false;
    bool hasChildren_ = false;
};
