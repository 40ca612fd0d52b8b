// TYOXExtTreeView: a skinned, owner-drawn tree with a header of resizable columns. Column 0
// shows the tree (lines, expand buttons, optional check boxes, an icon and the node text);
// columns 1 and on show the nodes' sub-item texts. It paints only the rows in view into an
// off-screen bitmap, scrolls with two scroll bars, can show one control in place of the
// selected row, edits node texts in place, shows the full text of cut cells in a hint and
// supports dragging. The nodes are TYOXExtTreeViewNodes; this file pair holds the properties,
// geometry, scrolling and painting, YOXExtTreeViewInput.cpp the mouse, keys, editing and hints.
#pragma once

#include "Externals/Subprojects/YOXComponents/controls/YOXExtTreeNodes.h"
#include "platform/skin/SkinCustomControl.h"
#include "platform/vcl/ImageList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TYOXExtTreeViewSkinData;
class TspDataSkinButtonControl;
class TspDataSkinCheckRadioControl;
class TspSkinCustomEdit;
class TspSkinHint;
class TspSkinScrollBar;
class TTimer;
class QObject;

// One header column. A column's left edge is the sum of the widths before it, so with widths 100
// and 80 the second column spans 100 to 180, and changing a width moves the columns to its right.
struct TYOXTreeHeaderSection {
    int width = 0;
    std::string text;
    TAlignment alignment = taLeftJustify;
    int imageIndex = -1;
};

enum TYOXTreeHitTest : uint8_t { thOnButton, thOnCheckBox, thOnIcon, thOnLabel, thNowhere };
// Stage passed to OnSectionTrack: begin on the press over a border, move when the pointer gives
// the column a new width, end on the release.
enum TSectionTrackState : uint8_t { tsTrackBegin, tsTrackMove, tsTrackEnd };
// Jobs of the one timer. SetTimerEvent picks the interval for a job and OnTimer acts on the
// current job, so starting one replaces the one that was running.
enum TTimerEvents : uint8_t { teDragScroll, teShowHint, teHideHint };

class TYOXExtTreeView;
using TYOXTreeNodeEvent = std::function<void(TComponent* sender, TYOXExtTreeViewNode* node)>;
using TYOXTreeAllowEvent = std::function<void(TComponent* sender, TYOXExtTreeViewNode* node, bool& allow)>;

// The nodes call back through TYOXExtTreeHost. It is a private base, so code outside the class
// cannot use the view as a host.
class TYOXExtTreeView : public TspSkinCustomControl, private TYOXExtTreeHost {
public:
    explicit TYOXExtTreeView(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXExtTreeView() override;

    TYOXExtTreeViewNodes* Items() { return nodes_.get(); }

    // --- Properties -----------------------------------------------------------------------
    TCustomImageList* HeaderImages() const { return headerImages_; }
    void SetHeaderImages(TCustomImageList* images);
    int HeaderHeight() const { return headerHeight_; }
    void SetHeaderHeight(int height);
    int MinSectionWidth() const { return minSectionWidth_; }
    void SetMinSectionWidth(int width);
    // While true, a left press anywhere on a row except its check box toggles the node's
    // expansion, and MouseDown does not reach its selecting branches.
    bool AutoExpand = false;
    TControl* Control() const { return control_; }
    void SetControl(TControl* control);
    // With dmAutomatic, MouseMove starts a drag once the pointer has moved more than three pixels
    // from a left press on a row.
    TDragMode DragMode = dmManual;
    int EditMaxLength() const;
    void SetEditMaxLength(int length);
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* images);
    int Indent() const { return indent_; }
    void SetIndent(int indent);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    bool ShowCheckBoxes() const { return showCheckBoxes_; }
    void SetShowStateImages(bool value);
    bool ShowGrid() const { return showGrid_; }
    void SetShowGrid(bool value);
    bool ShowHeader() const { return showHeader_; }
    void SetShowHeader(bool value);
    bool ShowLineFirstLevel() const { return showLineFirstLevel_; }
    void SetShowLineFirstLevel(bool value);
    bool ShowLines() const { return showLines_; }
    void SetShowLines(bool value);
    std::string GetSkinDataNameEdit() const;
    void SetSkinDataNameEdit(const std::string& name);
    int SortedColumn() const { return sortedColumn_; }
    void SetSortedColumn(int column);
    bool UseSkinRootFont() const { return useSkinRootFont_; }
    void SetUseSkinRootFont(bool value);
    bool ShowHScroll() const { return showHScroll_; }
    void SetShowHScroll(bool value);

    // --- Sections ---------------------------------------------------------------------------
    void AddSection(const std::string& text);
    bool DeleteSection();
    void ClearSections();
    int GetSectionsCount() const { return static_cast<int>(sections_.size()); }
    int GetSectionsWidth() const;
    std::string GetSectionText(int i) const;
    TAlignment GetSectionTextAlign(int i) const;
    int GetSectionWidth(int i) const;
    int GetSectionImageIndex(int i) const;
    void SetSectionText(int i, const std::string& text);
    void SetSectionTextAlign(int i, TAlignment alignment);
    void SetSectionImageIndex(int i, int index);
    void SetSectionWidth(int i, int width);

    // --- Selection and expansion ------------------------------------------------------------
    int GetSelectionCount() const;
    TYOXExtTreeViewNode* GetSelectedNodes(int i) const;
    // First node of the selection. The input code tests it for null before use, which stands for
    // an empty selection.
    TYOXExtTreeViewNode* Selected() const { return GetSelectedNodes(0); }
    void SetSelected(TYOXExtTreeViewNode* node);
    void Select(TYOXExtTreeViewNode* node);
    void Deselect(TYOXExtTreeViewNode* node);
    void ClearSelection(bool keepFirst);
    // Fills the list and returns the first selected node; the space key reads a null result as
    // nothing selected.
    TYOXExtTreeViewNode* GetSelections(std::vector<TYOXExtTreeViewNode*>& list) const;
    void FullExpand();
    void FullCollapse();
    void Refresh();
    void SortChildrens(TYOXExtTreeViewNode* node, bool ascending, TYOXTreeCompareFunc compare = nullptr);
    void Sort(bool ascending, TYOXTreeCompareFunc compare = nullptr);

    // --- Geometry: x in content pixels, y from the top of the items area ------------------
    // part: 0 text, 1 icon, 2 check box, 3 expand button.
    int GetItemOffSet(TYOXExtTreeViewNode* node, int part) const;
    // Relative to the row: x is in content pixels, while Top and Bottom count from the row's top,
    // so callers add GetItemPosition. An empty rectangle means there is no button to hit.
    TRect GetExpandRect(TYOXExtTreeViewNode* node) const;
    TRect GetCheckRect(TYOXExtTreeViewNode* node) const;
    // Vertical scrolling is already taken off, so a row above the area has a negative position.
    // Adding that to the scroll position brings the row to the top: at scroll 100 and position -20
    // the new scroll is 80.
    int GetItemPosition(TYOXExtTreeViewNode* node) const;
    int GetHeight() const;
    int GetClientHeight() const;
    TRect GetItemsDisplayRect() const;
    TYOXExtTreeViewNode* GetFirstVisibleNode() const;
    // Callers take HeaderShown() off a widget y before the call and must expect null where there
    // is no row.
    TYOXExtTreeViewNode* GetItemAt(int x, int y) const;
    // Negative when x lies on no column; -1 is also the value the section fields use for none.
    int GetColumn(int x) const;
    TYOXTreeHitTest GetHitTestInfo(int x, int y, TYOXExtTreeViewNode* node);
    static int GetTextOffSet(int width, int space, TAlignment alignment);
    // Only asks the node collection whether it has children; it switches nothing on.
    bool EnableChildrens() const { return nodes_->HasChildren(); }
    void SetVisibleNode(TYOXExtTreeViewNode* node);
    // Height of a node's row (taller while it is the selected row showing Control).
    int RowHeight(TYOXExtTreeViewNode* node) const;

    // --- Scrolling ----------------------------------------------------------------------------
    void ChangeScrollSize();
    void ResizeComponent();
    TspSkinScrollBar* VScrollBar() const { return vScroll_.get(); }
    TspSkinScrollBar* HScrollBar() const { return hScroll_.get(); }
    // Counted in pixels, not rows, so row heights and item positions can be added to it directly.
    int VScrollPosition() const;
    void SetVScrollPosition(int position);
    int HScrollPosition() const;

    // --- Editing and hints ----------------------------------------------------------------------
    void StartEditing(TYOXExtTreeViewNode* node);
    void EndEditing();
    // Hides the edit box without committing.
    void CancelEditing();
    bool Editing() const;
    TspSkinCustomEdit* EditBox() const { return edit_.get(); }
    // The node the open edit box writes to, or null.
    TYOXExtTreeViewNode* EditNode() const { return editNode_; }
    TspSkinHint* HintWindow() const { return hint_.get(); }
    void ChangeCheckState(TYOXExtTreeViewNode* node);
    // Keeps its last value after the timer stops, so it tells what is running only together with
    // TimerActive.
    TTimerEvents TimerMode() const { return timerMode_; }
    bool TimerActive() const;
    // The timer's work, for one tick.
    void OnTimer();

    // The clock of the slow second click that opens the edit box, in milliseconds.
    std::function<int64_t()> Clock;
    // Milliseconds before a hint shows and before it hides again.
    int HintPause = 500;
    int HintHidePause = 2500;

    // --- Painting -----------------------------------------------------------------------------
    void DrawItems(TBitmap* bitmap);

    void SetSkinData(TspSkinData* skinData) override;
    void ChangeSkinData() override;

    // --- Events ---------------------------------------------------------------------------------
    TMouseEvent OnHeaderMouseDown;
    // Header events get x with the horizontal scroll added and y from the top of the widget.
    // OnMouseDown, OnMouseMove and OnMouseUp get the same kind of x but y from the top of the
    // items area.
    TMouseEvent OnHeaderMouseUp;
    TMouseMoveEvent OnHeaderMouseMove;
    // Raised from Click for the section that was pressed, but not when that press resized a
    // column.
    std::function<void(TComponent* sender, int index)> OnSectionClick;
    std::function<void(TComponent* sender, int index)> OnSectionDblClick;
    std::function<void(TComponent* sender, int index, int width, TSectionTrackState state)> OnSectionTrack;
    TYOXTreeNodeEvent OnChangeSelected;
    TYOXTreeNodeEvent OnChangeStateNotify;
    TYOXTreeNodeEvent OnExpanded;
    TYOXTreeNodeEvent OnCollapsed;
    // Asked before a mouse click or the space key changes a check state. allow starts as true;
    // clearing it keeps the old state.
    std::function<void(TComponent* sender, TYOXExtTreeViewNode* node, TYOXCheckState newState, bool& allow)> OnChangeState;
    TYOXTreeAllowEvent OnExpanding;
    TYOXTreeAllowEvent OnCollapsing;
    std::function<void(TComponent* sender, TYOXExtTreeViewNode* a, TYOXExtTreeViewNode* b, int& compare)> OnCompare;
    // Raised only for a drop below the header. x and y are passed on unchanged, so y still
    // includes the header's height, and node may be null.
    std::function<void(TComponent* sender, TComponent* source, int x, int y, TYOXExtTreeViewNode* node)> OnTreeDragDrop;
    std::function<void(TComponent* sender, TComponent* target, int x, int y, TYOXExtTreeViewNode* node)> OnTreeEndDrag;
    // Without a handler the tree accepts no drag; with one, accept is left to the handler.
    std::function<void(TComponent* sender, TComponent* source, int x, int y, TDragState state, TYOXExtTreeViewNode* node, bool& accept)>
        OnTreeDragOver;
    // text is a copy of the node's text. Changing it changes what the edit box opens with, not the
    // node, and clearing allow keeps the box closed.
    std::function<void(TComponent* sender, TYOXExtTreeViewNode* node, bool& allow, std::string& text)> OnEditing;
    // Runs before the text is stored, so the handler can replace what the node receives. The box
    // is hidden by then.
    std::function<void(TComponent* sender, TYOXExtTreeViewNode* node, std::string& text)> OnEdited;
    // Raised after the tree has acted on the key. Changing key therefore cannot alter the tree's
    // own reaction, only what the inherited handler gets when the tree did not take the key.
    std::function<void(TComponent* sender, WORD& key, TShiftState shift)> OnWMChar;
    std::function<void(TComponent* sender, TCanvas* canvas, TYOXExtTreeViewNode* node, const TRect& rect)> OnCustomDrawItem;
    std::function<void(TComponent* sender, TCanvas* canvas)> OnCustomDrawAfterItems;

    // Interaction state, readable for tests and owners.
    int HotSection() const { return hotSection_; }
    // Absolute index of the node under the pointer, not its visible row number; -1 for none.
    int HotNode() const { return hotNode_; }
    int HighlightNode() const { return highlightNode_; }
    // Fixed end of a Shift selection. Plain and Ctrl presses move it, while Shift with a click on
    // another row or with an arrow key leaves it in place.
    TYOXExtTreeViewNode* AnchorNode() const { return anchor_; }
    const std::string& HintText() const { return hintText_; }

    // Input entry points (the widget's events arrive here; tests may call them directly).
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override;
    void DblClick() override;
    void MouseWheelHandler(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    bool CNKeyDown(WORD& key, TShiftState shift) override;
    void CMMouseLeave() override;

protected:
    void CreateWnd() override;
    void Resize() override;
    void Paint() override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void CMEnabledChanged() override;
    void DragOver(TControl* source, int x, int y, TDragState state, bool& accept) override;
    void DragDrop(TControl* source, int x, int y) override;
    void DoEndDrag(TControl* target, int x, int y) override;

private:
    // TYOXExtTreeHost
    void TreeRefresh() override;
    void TreeInvalidate() override;
    bool TreeMultiSelect() const override { return multiSelect_; }
    void TreeHasChildrenChanged(bool) override;
    void TreeMakeVisible(TYOXExtTreeViewNode* node) override { SetVisibleNode(node); }
    void TreeEditText(TYOXExtTreeViewNode* node) override;
    TRect TreeDisplayRect(TYOXExtTreeViewNode* node, TDisplayRectCode code) override;
    int TreeSortedColumn() const override { return sortedColumn_; }
    bool TreeCompare(TYOXExtTreeViewNode* a, TYOXExtTreeViewNode* b, int& result) override;
    void TreeChangeStateNotify(TYOXExtTreeViewNode* node) override;
    void TreeExpanding(TYOXExtTreeViewNode* node, bool expanding, bool& allow) override;
    void TreeExpanded(TYOXExtTreeViewNode* node, bool expanded) override;
    void TreeChangeSelected(TYOXExtTreeViewNode* node) override;
    void TreeNodeDeleting(TYOXExtTreeViewNode* node) override;

    // The visible rows in order, rebuilt when the nodes' shape changed.
    struct Rows {
        std::vector<TYOXExtTreeViewNode*> nodes;
        uint64_t version = ~0ull;
        // The control's row follows the selection, so the cache depends on the selection as well
        // as on the nodes' shape.
        uint64_t selectionVersion = ~0ull;
        int controlRow = -1;  // the selected row showing Control
    };
    const Rows& VisibleRows() const;
    int RowIndex(TYOXExtTreeViewNode* node) const;
    int RowTop(int row) const;  // unscrolled
    int RowAtContentY(int y) const;
    int ScrollOffsetY() const;  // the vertical position when rows are scrolled, else 0
    // Turns a widget y into an items y: with a header of 17, y 40 becomes 23. It is 0 for a hidden
    // header, so the test y < h then fails for every y from 0 on.
    int HeaderShown() const { return showHeader_ ? headerHeight_ : 0; }
    int VBarWidth() const;
    int HBarHeight() const;
    bool ShowsIcon(TYOXExtTreeViewNode* node, bool selected) const;
    void SelectLevelFont(TCanvas* canvas, TYOXExtTreeViewNode* node) const;
    int SectionLeft(int i) const;

    void DrawHeader(TBitmap* bitmap);
    void DrawItem(TBitmap* bitmap, TYOXExtTreeViewNode* node, bool oddRow, const TRect& rect);
    void DrawImageFromList(int index, TBitmap* bitmap, const TRect& clip, int x, int y);
    void DrawExpandButton(TCanvas* c, TYOXExtTreeViewNode* node, const TRect& rect);
    void DrawCheckBox(TCanvas* c, TYOXExtTreeViewNode* node, const TRect& rect, bool hot);
    void DrawTreeLines(TCanvas* c, TYOXExtTreeViewNode* node, const TRect& rect);

    // Input helpers (YOXExtTreeViewInput.cpp).
    void DeselectAllBut(TYOXExtTreeViewNode* keep);
    void SelectRange(TYOXExtTreeViewNode* from, TYOXExtTreeViewNode* to);
    void ScrollRowIntoView(TYOXExtTreeViewNode* node, bool down);
    void ShiftArrow(bool down);
    void PlainArrow(bool down);
    void ToggleExpansion(TYOXExtTreeViewNode* node);
    void AutoSizeColumn();
    void UpdateHint(TYOXExtTreeViewNode* node, int x);
    void HideHint();
    void SetTimerEvent(TTimerEvents mode);
    void StopTimer();
    TYOXExtTreeViewNode* LastVisibleNode() const;
    void SetUpEditBox();
    void UpdateHeaderHover(int x);
    void SetCheckedAsUser(TYOXExtTreeViewNode* node, TYOXCheckState state);
    int64_t Now() const;

    // Members are destroyed in reverse order, so unless the destructor releases them sooner, the
    // nodes outlive the scroll bars, timer, edit box and hint declared below.
    std::unique_ptr<TYOXExtTreeViewNodes> nodes_;
    // Indexed by column number. Column 0 shows the node text, and column c from 1 on shows
    // sub-item c - 1.
    std::vector<TYOXTreeHeaderSection> sections_;
    std::unique_ptr<TspSkinScrollBar> vScroll_, hScroll_;
    std::unique_ptr<TTimer> timer_;
    std::unique_ptr<TspSkinCustomEdit> edit_;
    std::unique_ptr<TspSkinHint> hint_;
    // Its callbacks hold this view's pointer, so it must not outlive the view. Declared after
    // edit_, it is destroyed first, and Qt then drops it from the line edit's filters.
    std::unique_ptr<QObject> editFilter_;
    TChangeLink imageLink_, headerImageLink_;
    // Mutable so that const methods such as LastVisibleNode can refresh it on demand.
    mutable Rows rows_;

    TCustomImageList* headerImages_ = nullptr;
    TCustomImageList* images_ = nullptr;
    // Null when no control is embedded; code that needs its height tests for that and falls back
    // to itemHeight_.
    TControl* control_ = nullptr;
    int headerHeight_ = 17;
    // Lower limit while a column is dragged, and the width AutoSizeColumn starts from.
    int minSectionWidth_ = 10;
    int indent_ = 19;
    int itemHeight_ = 16;
    int sortedColumn_ = 0;
    bool multiSelect_ = false;
    // Tested by the slow second click and by F2 before they open the edit box.
    bool readOnly_ = true;
    bool showCheckBoxes_ = false;
    bool showGrid_ = false;
    bool showHeader_ = true;
    bool showLineFirstLevel_ = true;
    bool showLines_ = true;
    bool useSkinRootFont_ = false;
    bool showHScroll_ = true;

    // Skin-dependent values (the built-in look's until a skin item is found).
    TYOXExtTreeViewSkinData* skinItem_ = nullptr;
    TspDataSkinButtonControl* headerItem_ = nullptr;
    TspDataSkinCheckRadioControl* checkItem_ = nullptr;
    int expandSize_ = 9;
    int checkWidth_ = 11, checkHeight_ = 11;
    TFont itemFont_, rootFont_;
    TColor itemColor_ = 0xFFFFFF, itemSecondColor_ = 0xE9E9E9, itemActiveColor_ = 0xFF000013;
    TColor gridColor_ = 0x808080, levelDrawColor_ = 0x808080;
    TColor activeFontColor_ = 0xFF0000, selectedFontColor_ = 0, disabledFontColor_ = 0xFF000010;
    TColor transparentColor_ = 0xFF00FF;
    int itemTextHeight_ = -1, rootTextHeight_ = -1;  // per paint

    // Interaction state.
    int hotSection_ = -1, pressedSection_ = -1, clickedSection_ = -1, trackedSection_ = -1;
    // Pointer x and column width when a resize began. Each move computes the width from this pair,
    // so stopping at the minimum leaves no lasting offset between pointer and border.
    int trackStartX_ = 0, trackStartWidth_ = 0;
    bool overBorder_ = false;
    int hotNode_ = -1, highlightNode_ = -1;
    // Plain pointer that the next arrow key or Shift press dereferences, so it must be cleared
    // before its node is destroyed.
    TYOXExtTreeViewNode* anchor_ = nullptr;
    // Also the editing flag: Editing() is true exactly while this is not null.
    TYOXExtTreeViewNode* editNode_ = nullptr;
    // Both hold a content x and a widget y. The first is the origin of the drag threshold; the
    // second gives DblClick, which receives no coordinates, its place.
    TPoint mouseDownPoint_, lastMouseUp_;
    int lastHeaderPressX_ = 0;
    bool mouseDown_ = false;
    // Time of the latest press below the header, with any button. Header presses return before it
    // is updated.
    int64_t lastPress_ = 0;
    // Set by the press and acted on by the release; every new press that is handled clears it
    // first.
    bool editPending_ = false;
    std::string hintText_;
    TPoint hintPoint_;
    int hintColumn_ = -1;
    // False once a hint was queued for the current cell, so further moves inside that cell do not
    // restart the timer.
    bool hintArmed_ = true;
    TTimerEvents timerMode_ = teDragScroll;
    bool controlShown_ = false;
    bool cursorSaved_ = false;
    // Tells Click that the press ended a resize and is not a section click.
    bool trackedThisPress_ = false;
};
