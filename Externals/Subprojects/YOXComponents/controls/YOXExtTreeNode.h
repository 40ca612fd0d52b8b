// The nodes of the tree view with columns: a node with its links, check mark, expansion and
// selection, and the sub-item texts that fill the columns right of the tree column. Nodes know
// nothing of painting or input: whatever the view must hear goes through TYOXExtTreeHost, so the
// model works (and is tested) without a window.
#pragma once

#include "platform/vcl/Colors.h"
#include "platform/vcl/ControlTypes.h"
#include "platform/vcl/Types.h"

#include <memory>
#include <string>
#include <vector>

class TYOXExtTreeViewNode;
class TYOXExtTreeViewNodes;

enum TYOXCheckState : uint8_t { ckUnchecked, ckChecked, ckGrayed };
enum TNodeAttachMode : uint8_t { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };
enum TDisplayRectCode : uint8_t { drBounds, drIcon, drLabel, drSelectBounds };

// What the node model asks of the view that shows it.
class TYOXExtTreeHost {
public:
    virtual ~TYOXExtTreeHost() = default;
    // Recompute the scroll ranges and repaint (rows were added, removed or resized).
    virtual void TreeRefresh() = 0;
    // Repaint only.
    virtual void TreeInvalidate() = 0;
    virtual bool TreeMultiSelect() const = 0;
    virtual void TreeHasChildrenChanged(bool hasChildren) = 0;
    virtual void TreeMakeVisible(TYOXExtTreeViewNode* node) = 0;
    virtual void TreeEditText(TYOXExtTreeViewNode* node) = 0;
    virtual TRect TreeDisplayRect(TYOXExtTreeViewNode* node, TDisplayRectCode code) = 0;
    // Sort key: the column sorted by, and the application's comparison (false: none assigned).
    virtual int TreeSortedColumn() const = 0;
    virtual bool TreeCompare(TYOXExtTreeViewNode* a, TYOXExtTreeViewNode* b, int& result) = 0;

    // Events of the nodes.
    virtual void TreeChangeStateNotify(TYOXExtTreeViewNode* node) = 0;
    virtual void TreeExpanding(TYOXExtTreeViewNode* node, bool expanding, bool& allow) = 0;
    virtual void TreeExpanded(TYOXExtTreeViewNode* node, bool expanded) = 0;
    virtual void TreeChangeSelected(TYOXExtTreeViewNode* node) = 0;
    // The node is about to go (null: every node); the view forgets what it kept of it.
    virtual void TreeNodeDeleting(TYOXExtTreeViewNode* node) = 0;
};

class TYOXExtTreeSubItems;

// One cell text of a node, shown in header section (its index + 1).
class TYOXExtTreeSubItem {
public:
    const std::string& Text() const { return text_; }
    int ImageIndex() const { return imageIndex_; }
    int SelectedIndex() const { return selectedIndex_; }
    void SetText(const std::string& text);
    void SetImageIndex(int index);
    void SetSelectedIndex(int index);

private:
    friend class TYOXExtTreeSubItems;
    void Changed();

    std::string text_;
    int imageIndex_ = -1;
    int selectedIndex_ = -1;
    TYOXExtTreeSubItems* list_ = nullptr;  // the change callback, once in a list that has one
};

// The cells of one node, owned by the node; every change repaints the node when it is visible.
class TYOXExtTreeSubItems {
public:
    explicit TYOXExtTreeSubItems(TYOXExtTreeViewNode* node) : node_(node) {}
    TYOXExtTreeSubItems(const TYOXExtTreeSubItems&) = delete;
    TYOXExtTreeSubItems& operator=(const TYOXExtTreeSubItems&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    TYOXExtTreeSubItem* Add(const std::string& text);
    // Only 0 <= index < Count; appending goes through Add.
    TYOXExtTreeSubItem* Insert(int index, const std::string& text);
    void Delete(int index);
    void ClearSubItems();
    TYOXExtTreeSubItem* GetSubItem(int index) const;

private:
    friend class TYOXExtTreeSubItem;
    void Changed();

    std::vector<std::unique_ptr<TYOXExtTreeSubItem>> items_;
    TYOXExtTreeViewNode* node_;
};

class TYOXExtTreeViewNode {
public:
    explicit TYOXExtTreeViewNode(TYOXExtTreeViewNodes* owner);
    TYOXExtTreeViewNode(const TYOXExtTreeViewNode&) = delete;
    TYOXExtTreeViewNode& operator=(const TYOXExtTreeViewNode&) = delete;

    // For the application; the control never reads it.
    void* Data = nullptr;

    TYOXExtTreeViewNodes* Owner() const { return owner_; }
    TYOXExtTreeViewNode* Parent() const { return parent_; }
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index);
    bool UseBGColor() const { return useBGColor_; }
    void SetUseBGColor(bool use);
    TColor BGColor() const { return bgColor_; }
    void SetBGColor(TColor color);
    TYOXExtTreeSubItems& SubItems() { return subItems_; }
    const TYOXExtTreeSubItems& SubItems() const { return subItems_; }
    // A sub-item changed: repaint when visible.
    void ItemChange();

    // Queries.
    bool GetVisible() const;
    int GetIndex() const;
    int GetCount() const;
    bool GetHasChildren() const { return firstChild_ != nullptr; }
    int GetLevel() const;
    int GetAbsoluteIndex() const { return absoluteIndex_; }
    TYOXExtTreeViewNode* GetChildItem(int n) const;
    TYOXExtTreeViewNode* GetFirstChild() const { return firstChild_; }
    TYOXExtTreeViewNode* GetLastChild() const;
    TYOXExtTreeViewNode* GetNextSibling() const { return next_; }
    TYOXExtTreeViewNode* GetPrevSibling() const { return prev_; }
    TYOXExtTreeViewNode* GetNextChild(TYOXExtTreeViewNode* child) const;
    TYOXExtTreeViewNode* GetPrevChild(TYOXExtTreeViewNode* child) const;
    // Pre-order successor, and the next one that is visible.
    TYOXExtTreeViewNode* GetNext() const;
    TYOXExtTreeViewNode* GetNextVisible() const;
    // The row above this one as it would be shown with this node's ancestors expanded: the
    // parent when there is no previous sibling, else the previous sibling's last row. Ends for
    // every node, hidden ones included.
    TYOXExtTreeViewNode* GetPrev() const;
    // The nearest visible node before this one in pre-order (for a hidden node: the collapsed
    // ancestor whose row hides it).
    TYOXExtTreeViewNode* GetPrevVisible() const;
    bool IsFirstNode() const { return !parent_ && !prev_; }
    bool HasAsParent(const TYOXExtTreeViewNode* node) const { return node && parent_ == node; }
    int IndexOf(const TYOXExtTreeViewNode* child) const;
    bool IsDescendantOf(const TYOXExtTreeViewNode* node) const;

    // Check marks: setting one propagates down the branch and up the ancestors; the grayed
    // state only results, it cannot be set.
    TYOXCheckState CheckState() const { return checkState_; }
    void SetChecked(TYOXCheckState state);
    void SetCheckChild(TYOXCheckState state);
    TYOXCheckState GetState() const;

    bool Expanded() const { return expanded_; }
    void SetExpanded(bool expanded);
    void Expand(bool recursive);
    void Collapse(bool recursive);

    bool Selected() const { return selected_; }
    void SetSelected(bool selected);

    void Delete();
    void DeleteChildren();
    void MoveTo(TYOXExtTreeViewNode* destination, TNodeAttachMode mode);
    void MakeVisible();
    void EditText();
    TRect DisplayRect(TDisplayRectCode code);

private:
    friend class TYOXExtTreeViewNodes;
    TYOXExtTreeHost* Host() const;
    void RepaintWhenVisible() const;
    void Unlink();

    TYOXExtTreeViewNode* prev_ = nullptr;
    TYOXExtTreeViewNode* next_ = nullptr;
    TYOXExtTreeViewNode* parent_ = nullptr;
    TYOXExtTreeViewNode* firstChild_ = nullptr;
    TYOXExtTreeViewNodes* owner_;
    std::string text_;
    TYOXExtTreeSubItems subItems_;
    int imageIndex_ = -1;
    int selectedIndex_ = -1;
    int absoluteIndex_ = -1;
    TColor bgColor_ = 0xFFFFFF;
    TYOXCheckState checkState_ = ckUnchecked;
    bool expanded_ = false;
    bool selected_ = false;
    bool useBGColor_ = false;
};
