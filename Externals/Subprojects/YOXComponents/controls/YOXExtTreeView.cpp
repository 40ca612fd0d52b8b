/*
 * Lays out and paints a tree with columns, a header, two scroll bars and an optional control that
 * takes the place of the selected row. Layout, hit tests and painting share one cached list of
 * visible rows, which VisibleRows rebuilds when the node list's version counters have moved. The
 * nodes report back through the Tree... methods, which refresh the view or pass the news to event
 * handlers. Whatever changes the content height or the column widths has to reach
 * ChangeScrollSize, since the scroll offsets used everywhere else depend on the bars it sets. A
 * skin replaces sizes, fonts, colours and pictures in ChangeSkinData; without one the built-in
 * drawing is used.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXExtTreeView.h"

#include "Externals/Subprojects/YOXComponents/YOXListSkinData.h"
#include "platform/skin/SkinCustomEdit.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinHint.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Timer.h"
#include "utils/QELUtilsStrings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {
// The gap in pixels between the parts of a row (button, check box, icon, text) and beside the text
// of cells and header sections.
constexpr int kSpacing = 3;

// Part of a skin picture with the transparent colour cut out.
QImage KeyedPart(const TBitmap* picture, const TRect& r, TColor key)
{
    // The fixed 32-bit format lets the loop below treat a scan line as an array of QRgb.
    QImage part = picture->Image().copy(r.Left, r.Top, r.Width(), r.Height()).convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked off here and in the comparison, so a pixel matches by its colour alone,
    // whatever its opacity.
    const QRgb cut = ToQColor(ColorToRGB(key)).rgb() & 0xFFFFFF;
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if ((line[x] & 0xFFFFFF) == cut) line[x] = 0;
    }
    return part;
}

// Draws the left `width` columns of an image at (x, y).
void DrawCut(TCanvas* c, int x, int y, const QImage& image, int width)
{
    if (width <= 0) return;
    // Source and target are cut to the same width, so nothing is scaled: a 9 pixel image with
    // width 4 shows its left 4 columns at full size.
    c->StretchDrawImage(TRect(x, y, x + std::min(width, image.width()), y + image.height()), image,
                        TRect(0, 0, std::min(width, image.width()), image.height()));
}
}  // namespace

TYOXExtTreeView::TYOXExtTreeView(TComponent* owner, QWidget* parent)
    : TspSkinCustomControl(owner, parent), nodes_(std::make_unique<TYOXExtTreeViewNodes>(static_cast<TYOXExtTreeHost*>(this)))
{
    SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks, csAcceptsControls});
    SetTabStop(true);
    Widget()->setFocusPolicy(Qt::StrongFocus);
    // Column 0 carries the tree itself, so one section exists from the start, and DeleteSection
    // and ClearSections both leave it in place. The -1 means no picture.
    sections_.push_back({200, "", taLeftJustify, -1});

    for (TFont* f : {&itemFont_, &rootFont_}) {
        f->SetName("Arial");
        f->SetHeight(12);
        f->SetColor(0);
    }

    vScroll_ = std::make_unique<TspSkinScrollBar>(nullptr, Widget());
    vScroll_->SetKind(sbVertical);
    vScroll_->SetSmallChange(itemHeight_);
    vScroll_->SetLargeChange(100);
    vScroll_->SetSkinDataName("vscrollbar");
    vScroll_->SetBounds(0, 0, Widget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent), 200);
    vScroll_->SetVisible(false);
    hScroll_ = std::make_unique<TspSkinScrollBar>(nullptr, Widget());
    hScroll_->SetKind(sbHorizontal);
    hScroll_->SetSmallChange(10);
    hScroll_->SetLargeChange(100);
    hScroll_->SetSkinDataName("hscrollbar");
    hScroll_->SetBounds(0, 0, 200, Widget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    hScroll_->SetVisible(false);
    for (TspSkinScrollBar* bar : {vScroll_.get(), hScroll_.get()}) {
        // Scroll positions are read from the bars while painting, so a moved bar needs no more
        // than a repaint.
        bar->OnChange = [this](TComponent*) { Invalidate(); };
        // A press on a bar closes the edit box without committing.
        bar->OnMouseDown = [this](TComponent*) { CancelEditing(); };
    }

    timer_ = std::make_unique<TTimer>(nullptr);
    timer_->SetEnabled(false);
    timer_->SetInterval(100);
    timer_->OnTimer = [this](TComponent*) { OnTimer(); };

    SetUpEditBox();

    hint_ = std::make_unique<TspSkinHint>(nullptr);

    imageLink_.OnChange = [this](TChangeLink*) { Invalidate(); };
    // The list is being freed elsewhere: forgetting it here keeps the painting and the destructor
    // from touching it afterwards.
    imageLink_.OnFree = [this](TChangeLink*) { images_ = nullptr; Invalidate(); };
    headerImageLink_.OnChange = [this](TChangeLink*) { Invalidate(); };
    headerImageLink_.OnFree = [this](TChangeLink*) { headerImages_ = nullptr; Invalidate(); };

    // Milliseconds from one timer shared by all views, starting at 1000000 instead of 0. The clock
    // is a replaceable function, and Now() reads it; an empty one makes Now() return 0.
    Clock = [] {
        static QElapsedTimer clock;
        if (!clock.isValid()) clock.start();
        return static_cast<int64_t>(clock.elapsed()) + 1000000;
    };
    // Has to follow the assignment of Clock, or it would store 0.
    lastPress_ = Now();
    SetSkinDataName("YOXExtTreeView");
    // Resize lays out the scroll bars, so the bounds are set after they have been made.
    SetBounds(0, 0, 200, 200);
}

TYOXExtTreeView::~TYOXExtTreeView()
{
    // The image lists belong to others and may outlive this view, while the links are members of
    // it and must not stay registered.
    if (images_) images_->UnRegisterChanges(&imageLink_);
    if (headerImages_) headerImages_->UnRegisterChanges(&headerImageLink_);
    // The embedded control is not owned. A Qt widget deletes its children, so the control is moved
    // to the parent widget before this one goes.
    if (control_) {
        control_->SetParentWidget(Widget()->parentWidget());
        control_->Hide();
    }
    anchor_ = editNode_ = nullptr;
    nodes_.reset();
}

int64_t TYOXExtTreeView::Now() const { return Clock ? Clock() : 0; }

// --- Node host ---------------------------------------------------------------------------

void TYOXExtTreeView::TreeRefresh()
{
    // EndUpdate clears the flag before it calls here, so a batch of changes ends in one layout and
    // one repaint.
    if (nodes_ && nodes_->Updating()) return;
    ChangeScrollSize();
    Invalidate();
}

void TYOXExtTreeView::TreeInvalidate() { Invalidate(); }

void TYOXExtTreeView::TreeHasChildrenChanged(bool) { Invalidate(); }

void TYOXExtTreeView::TreeEditText(TYOXExtTreeViewNode* node)
{
    if (!readOnly_) StartEditing(node);
}

bool TYOXExtTreeView::TreeCompare(TYOXExtTreeViewNode* a, TYOXExtTreeViewNode* b, int& result)
{
    // False sends the list back to its own comparison by column and text. With a handler, the
    // result starts at 0, so a handler that leaves it alone declares the two nodes equal.
    if (!OnCompare) return false;
    result = 0;
    OnCompare(this, a, b, result);
    return true;
}

void TYOXExtTreeView::TreeChangeStateNotify(TYOXExtTreeViewNode* node)
{
    if (OnChangeStateNotify) OnChangeStateNotify(this, node);
}

// A handler may turn allow off to stop the change; without a handler the caller's value stands.
void TYOXExtTreeView::TreeExpanding(TYOXExtTreeViewNode* node, bool expanding, bool& allow)
{
    if (expanding && OnExpanding) OnExpanding(this, node, allow);
    if (!expanding && OnCollapsing) OnCollapsing(this, node, allow);
}

void TYOXExtTreeView::TreeExpanded(TYOXExtTreeViewNode* node, bool expanded)
{
    if (expanded && OnExpanded) OnExpanded(this, node);
    if (!expanded && OnCollapsed) OnCollapsed(this, node);
}

void TYOXExtTreeView::TreeChangeSelected(TYOXExtTreeViewNode* node)
{
    if (OnChangeSelected) OnChangeSelected(this, node);
}

void TYOXExtTreeView::TreeNodeDeleting(TYOXExtTreeViewNode* node)
{
    // Nothing may keep pointing at a node that goes: an open edit box closes without writing.
    if (!node || node == editNode_) CancelEditing();
    if (!node || node == anchor_) anchor_ = nullptr;
    // Both are absolute indexes, and a deletion shifts those behind it: with 5 stored and node 2
    // deleted, 5 would mean a different node.
    hotNode_ = highlightNode_ = -1;
}

TRect TYOXExtTreeView::TreeDisplayRect(TYOXExtTreeViewNode* node, TDisplayRectCode code)
{
    // Vertical positions count from the top of the items area, below the header, and are negative
    // for rows scrolled off above.
    const int top = GetItemPosition(node);
    TRect r(0, top, 0, top + RowHeight(node));
    switch (code) {
    case drIcon:
        r.Left = GetItemOffSet(node, 1);
        // A node without a picture gets an empty icon rectangle at the place where its text
        // starts.
        r.Right = r.Left + (ShowsIcon(node, node->Selected()) ? images_->Width() : 0);
        break;
    case drLabel:
        r.Left = GetItemOffSet(node, 0);
        // The label runs to the end of column 0, not to the end of the text.
        r.Right = GetSectionWidth(0);
        break;
    case drBounds:
    case drSelectBounds: r.Right = Width() - VBarWidth(); break;
    }
    return r;
}

// --- Properties ----------------------------------------------------------------------------

void TYOXExtTreeView::SetHeaderImages(TCustomImageList* images)
{
    if (images == headerImages_) return;
    if (headerImages_) headerImages_->UnRegisterChanges(&headerImageLink_);
    headerImages_ = images;
    if (images) {
        images->RegisterChanges(&headerImageLink_);
        // The header leaves 2 pixels beyond the picture height, so 16 pixel pictures need 18.
        // SetHeaderHeight holds to the same minimum later, and removing the list does not shrink
        // the header again.
        if (headerHeight_ < images->Height() + 2) SetHeaderHeight(images->Height() + 2);
    }
    Invalidate();
}

void TYOXExtTreeView::SetHeaderHeight(int height)
{
    height = std::max(0, height);
    if (headerImages_) height = std::max(height, headerImages_->Height() + 2);
    headerHeight_ = height;
    // The header takes its height from the items area, so the scroll range has to be worked out
    // again.
    ResizeComponent();
}

void TYOXExtTreeView::SetMinSectionWidth(int width)
{
    if (width < 5) return;
    minSectionWidth_ = width;
    // Narrower sections are widened at once, so that existing widths keep to the new minimum just
    // as SetSectionWidth does.
    for (TYOXTreeHeaderSection& s : sections_) s.width = std::max(s.width, width);
    Invalidate();
}

void TYOXExtTreeView::SetControl(TControl* control)
{
    if (control == control_) return;
    if (control_) {
        control_->SetParentWidget(Widget()->parentWidget());
        control_->Hide();
    }
    // Without this, destroying the old control later would run the handler below and clear the
    // pointer to the new one.
    if (control_) QObject::disconnect(control_->Widget(), &QObject::destroyed, Widget(), nullptr);
    control_ = control;
    if (control) {
        // A control freed elsewhere is forgotten, as a removed component is.
        QObject::connect(control->Widget(), &QObject::destroyed, Widget(), [this] {
            control_ = nullptr;
            // VisibleRows finds the control's row again only when a version moves, and control_ is
            // not part of its key. Raising the shape version drops the stale row, which would
            // otherwise lead RowTop to a null control.
            nodes_->ShapeChanged();
            ChangeScrollSize();
            Invalidate();
        });
        // The control stands in for one selected row, while RowHeight gives its height to any
        // selected node, so a second selection would break the layout. control_ is already set
        // here, so SetMultiSelect will refuse true from now on.
        SetMultiSelect(false);
        control->SetParentWidget(Widget());
        control->SetBounds(0, 0, Width() - VBarWidth(), control->Height());
        control->Hide();
    }
    nodes_->ShapeChanged();
    ChangeScrollSize();
    Invalidate();
}

int TYOXExtTreeView::EditMaxLength() const { return edit_->MaxLength(); }
void TYOXExtTreeView::SetEditMaxLength(int length) { edit_->SetMaxLength(length); }
std::string TYOXExtTreeView::GetSkinDataNameEdit() const { return edit_->SkinDataName(); }
void TYOXExtTreeView::SetSkinDataNameEdit(const std::string& name) { edit_->SetSkinDataName(name); }

void TYOXExtTreeView::SetImages(TCustomImageList* images)
{
    if (images == images_) return;
    if (images_) images_->UnRegisterChanges(&imageLink_);
    images_ = images;
    if (images) images->RegisterChanges(&imageLink_);
    // Picture size has no say in the row height: pictures are centred in itemHeight_, so the
    // scroll range stays as it is.
    Invalidate();
}

void TYOXExtTreeView::SetIndent(int indent)
{
    if (indent < 1) return;
    indent_ = indent;
    ChangeScrollSize();
    Invalidate();
}

void TYOXExtTreeView::SetItemHeight(int height)
{
    // RowAtContentY divides by this height, so 0 must not get through.
    if (height < 1) return;
    itemHeight_ = height;
    // One click on a scroll arrow moves by one row.
    vScroll_->SetSmallChange(height);
    ChangeScrollSize();
    Invalidate();
}

void TYOXExtTreeView::SetMultiSelect(bool value)
{
    if (control_) value = false;
    if (value == multiSelect_) return;
    multiSelect_ = value;
    // Leaving multi-selection keeps one node: the first selected visible row, or the first
    // selected node in the list if none is visible.
    if (!value) ClearSelection(true);
}

void TYOXExtTreeView::SetReadOnly(bool value)
{
    readOnly_ = value;
    if (value) CancelEditing();
}

void TYOXExtTreeView::SetShowStateImages(bool value) { showCheckBoxes_ = value; Invalidate(); }
void TYOXExtTreeView::SetShowGrid(bool value) { showGrid_ = value; Invalidate(); }
void TYOXExtTreeView::SetShowHeader(bool value) { showHeader_ = value; ResizeComponent(); }
void TYOXExtTreeView::SetShowLineFirstLevel(bool value) { showLineFirstLevel_ = value; Invalidate(); }
void TYOXExtTreeView::SetShowLines(bool value) { showLines_ = value; Invalidate(); }
void TYOXExtTreeView::SetUseSkinRootFont(bool value) { useSkinRootFont_ = value; Invalidate(); }

void TYOXExtTreeView::SetSortedColumn(int column)
{
    // An index outside the sections is ignored. The column is just remembered for DefaultCompare;
    // the nodes keep their order until a sort is asked for.
    if (column >= 0 && column < GetSectionsCount()) sortedColumn_ = column;
}

void TYOXExtTreeView::SetShowHScroll(bool value)
{
    showHScroll_ = value;
    ChangeScrollSize();
    Invalidate();
}

// --- Sections ------------------------------------------------------------------------------

void TYOXExtTreeView::AddSection(const std::string& text)
{
    sections_.push_back({minSectionWidth_, text, taLeftJustify, -1});
    ChangeScrollSize();
    Invalidate();
}

bool TYOXExtTreeView::DeleteSection()
{
    if (sections_.size() <= 1) return false;
    sections_.pop_back();
    // Keeps the sorted column within range: with three sections and column 2 sorted, deleting the
    // last one makes it column 1.
    sortedColumn_ = std::min(sortedColumn_, GetSectionsCount() - 1);
    ChangeScrollSize();
    Invalidate();
    return true;
}

void TYOXExtTreeView::ClearSections()
{
    // With a single section nothing is reset. Otherwise the first one keeps its text and picture
    // and is stretched to the full width of the control.
    if (sections_.size() >= 2) {
        sections_.resize(1);
        sections_[0].width = Width();
        sortedColumn_ = 0;
    }
    ChangeScrollSize();
    Invalidate();
}

int TYOXExtTreeView::GetSectionsWidth() const
{
    int sum = 0;
    for (const TYOXTreeHeaderSection& s : sections_) sum += s.width;
    return sum;
}

int TYOXExtTreeView::SectionLeft(int i) const
{
    int left = 0;
    // An index past the end gives the total width: with widths 200 and 50, the results for 0, 1
    // and 2 are 0, 200 and 250.
    for (int k = 0; k < i && k < GetSectionsCount(); ++k) left += sections_[static_cast<size_t>(k)].width;
    return left;
}

std::string TYOXExtTreeView::GetSectionText(int i) const
{
    // Out of range, the section getters answer with neutral values (empty text, left alignment,
    // width 0, picture -1), and the setters do nothing.
    return i >= 0 && i < GetSectionsCount() ? sections_[static_cast<size_t>(i)].text : std::string();
}

TAlignment TYOXExtTreeView::GetSectionTextAlign(int i) const
{
    return i >= 0 && i < GetSectionsCount() ? sections_[static_cast<size_t>(i)].alignment : taLeftJustify;
}

int TYOXExtTreeView::GetSectionWidth(int i) const
{
    return i >= 0 && i < GetSectionsCount() ? sections_[static_cast<size_t>(i)].width : 0;
}

int TYOXExtTreeView::GetSectionImageIndex(int i) const
{
    return i >= 0 && i < GetSectionsCount() ? sections_[static_cast<size_t>(i)].imageIndex : -1;
}

void TYOXExtTreeView::SetSectionText(int i, const std::string& text)
{
    if (i < 0 || i >= GetSectionsCount() || sections_[static_cast<size_t>(i)].text == text) return;
    sections_[static_cast<size_t>(i)].text = text;
    Invalidate();
}

void TYOXExtTreeView::SetSectionTextAlign(int i, TAlignment alignment)
{
    if (i < 0 || i >= GetSectionsCount() || sections_[static_cast<size_t>(i)].alignment == alignment) return;
    sections_[static_cast<size_t>(i)].alignment = alignment;
    Invalidate();
}

void TYOXExtTreeView::SetSectionImageIndex(int i, int index)
{
    if (i < 0 || i >= GetSectionsCount() || sections_[static_cast<size_t>(i)].imageIndex == index) return;
    sections_[static_cast<size_t>(i)].imageIndex = index;
    Invalidate();
}

void TYOXExtTreeView::SetSectionWidth(int i, int width)
{
    if (i < 0 || i >= GetSectionsCount()) return;
    // Raised to the minimum before the comparison, so asking 4 for a section already at a minimum
    // of 10 returns without a new layout.
    width = std::max(width, minSectionWidth_);
    if (sections_[static_cast<size_t>(i)].width == width) return;
    sections_[static_cast<size_t>(i)].width = width;
    ChangeScrollSize();
    Invalidate();
}

// --- Selection -----------------------------------------------------------------------------

int TYOXExtTreeView::GetSelectionCount() const
{
    int n = 0;
    for (TYOXExtTreeViewNode* node : VisibleRows().nodes)
        if (node->Selected()) ++n;
    return n;
}

TYOXExtTreeViewNode* TYOXExtTreeView::GetSelectedNodes(int i) const
{
    // i goes down only at selected nodes. With i = 1 the first selected node lowers it to 0 and
    // the second is returned; a negative i runs through to null.
    for (TYOXExtTreeViewNode* node : VisibleRows().nodes)
        if (node->Selected() && i-- == 0) return node;
    return nullptr;
}

TYOXExtTreeViewNode* TYOXExtTreeView::GetSelections(std::vector<TYOXExtTreeViewNode*>& list) const
{
    list.clear();
    for (TYOXExtTreeViewNode* node : VisibleRows().nodes)
        if (node->Selected()) list.push_back(node);
    return list.empty() ? nullptr : list.front();
}

// Null clears the selection through the whole node list, hidden nodes included, and not just
// through the visible rows.
void TYOXExtTreeView::SetSelected(TYOXExtTreeViewNode* node)
{
    if (node) {
        node->SetSelected(true);
        return;
    }
    for (int i = 0; i < nodes_->GetItemsCount(); ++i) nodes_->GetItem(i)->SetSelected(false);
}

void TYOXExtTreeView::Select(TYOXExtTreeViewNode* node)
{
    // A node inside a collapsed branch is refused here, whereas SetSelected makes no such check.
    if (!node || node->Selected() || !node->GetVisible()) return;
    node->SetSelected(true);
    Invalidate();
}

void TYOXExtTreeView::Deselect(TYOXExtTreeViewNode* node)
{
    if (!node || !node->Selected()) return;
    node->SetSelected(false);
    Invalidate();
}

void TYOXExtTreeView::ClearSelection(bool keepFirst)
{
    // Collected before anything changes, so the node to keep is chosen from the selection as it
    // was on entry.
    std::vector<TYOXExtTreeViewNode*> selected;
    // Hidden selected nodes are deselected too: nothing stays selected out of sight.
    for (int i = 0; i < nodes_->GetItemsCount(); ++i)
        if (nodes_->GetItem(i)->Selected()) selected.push_back(nodes_->GetItem(i));
    if (selected.empty()) return;
    TYOXExtTreeViewNode* first = GetSelectedNodes(0);
    if (!first) first = selected.front();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (!(keepFirst && *it == first)) (*it)->SetSelected(false);
    Invalidate();
}

void TYOXExtTreeView::FullExpand()
{
    // While the flag is set, TreeRefresh returns at once, so opening many nodes costs one layout
    // at EndUpdate. The loop runs over the whole list, so nodes below collapsed parents are opened
    // as well.
    nodes_->BeginUpdate();
    for (int i = 0; i < nodes_->GetItemsCount(); ++i) nodes_->GetItem(i)->SetExpanded(true);
    nodes_->EndUpdate();
}

void TYOXExtTreeView::FullCollapse()
{
    nodes_->BeginUpdate();
    for (int i = 0; i < nodes_->GetItemsCount(); ++i) nodes_->GetItem(i)->SetExpanded(false);
    nodes_->EndUpdate();
}

void TYOXExtTreeView::Refresh()
{
    ChangeScrollSize();
    Invalidate();
}

void TYOXExtTreeView::SortChildrens(TYOXExtTreeViewNode* node, bool ascending, TYOXTreeCompareFunc compare)
{
    nodes_->SortChildren(node, ascending, compare);
    Invalidate();
}

void TYOXExtTreeView::Sort(bool ascending, TYOXTreeCompareFunc compare)
{
    SortChildrens(nullptr, ascending, compare);
    Repaint();
}

// --- Rows and geometry -----------------------------------------------------------------------

const TYOXExtTreeView::Rows& TYOXExtTreeView::VisibleRows() const
{
    // Two stamps guard the cache: a new shape rebuilds the row list, a mere change of selection
    // just finds the control's row again. Callers hold a reference to the cached list, so it
    // changes under them if the tree changes shape and this is called again during their loop.
    const uint64_t version = nodes_->ShapeVersion(), selection = nodes_->SelectionVersion();
    if (rows_.version != version) {
        rows_.nodes.clear();
        for (TYOXExtTreeViewNode* n = nodes_->GetFirstNode(); n; n = n->GetNextVisible()) rows_.nodes.push_back(n);
        rows_.version = version;
        // Row numbers have moved, so the stored control row is void even if the selection has not
        // changed; this value forces the search below.
        rows_.selectionVersion = ~0ull;
    }
    if (rows_.selectionVersion != selection) {
        rows_.controlRow = -1;
        // Without an embedded control all rows are equally high and the search for a selected row
        // is spared.
        if (control_) {
            const auto it = std::find_if(rows_.nodes.begin(), rows_.nodes.end(), [](auto* n) { return n->Selected(); });
            if (it != rows_.nodes.end()) rows_.controlRow = static_cast<int>(it - rows_.nodes.begin());
        }
        rows_.selectionVersion = selection;
    }
    return rows_;
}

// A linear search, with -1 for null and for nodes hidden by a collapsed parent.
int TYOXExtTreeView::RowIndex(TYOXExtTreeViewNode* node) const
{
    if (!node || !node->GetVisible()) return -1;
    const Rows& rows = VisibleRows();
    const auto it = std::find(rows.nodes.begin(), rows.nodes.end(), node);
    return it == rows.nodes.end() ? -1 : static_cast<int>(it - rows.nodes.begin());
}

// The extra pixel under the embedded control is where DrawItems puts the grid line.
int TYOXExtTreeView::RowHeight(TYOXExtTreeViewNode* node) const
{
    return control_ && node && node->Selected() ? control_->Height() + 1 : itemHeight_;
}

// All rows are itemHeight_ high except the control's, so a top is a product plus one correction.
// With rows of 20, a 49 pixel control in row 2 and row 3 asked for: 60 + 50 - 20 = 90. The row may
// equal the number of rows, which gives the height of the whole content.
int TYOXExtTreeView::RowTop(int row) const
{
    const Rows& rows = VisibleRows();
    int top = row * itemHeight_;
    if (rows.controlRow >= 0 && row > rows.controlRow) top += control_->Height() + 1 - itemHeight_;
    return top;
}

// The inverse of RowTop. With the same numbers the control's row spans 40 to 90: y = 85 divides to
// row 4 but lies above 90, so it is row 2, and y = 95 gives 3 + 5 / 20 = 3. Below the last row the
// result is -1.
int TYOXExtTreeView::RowAtContentY(int y) const
{
    const Rows& rows = VisibleRows();
    // Integer division rounds towards zero, so without this check y = -5 would count as row 0.
    if (y < 0 || rows.nodes.empty()) return -1;
    int row = y / itemHeight_;
    if (rows.controlRow >= 0 && row > rows.controlRow) {
        const int controlBottom = RowTop(rows.controlRow) + control_->Height() + 1;
        row = y < controlBottom ? rows.controlRow : rows.controlRow + 1 + (y - controlBottom) / itemHeight_;
    }
    return row < static_cast<int>(rows.nodes.size()) ? row : -1;
}

int TYOXExtTreeView::GetHeight() const
{
    const Rows& rows = VisibleRows();
    return RowTop(static_cast<int>(rows.nodes.size()));
}

int TYOXExtTreeView::GetClientHeight() const { return Height() - HeaderShown() - HBarHeight(); }

// When all rows fit the offset is 0, whatever position the bar still holds. Painting and hit tests
// both go through here and so agree.
int TYOXExtTreeView::ScrollOffsetY() const { return GetClientHeight() < GetHeight() ? VScrollPosition() : 0; }

int TYOXExtTreeView::GetItemPosition(TYOXExtTreeViewNode* node) const
{
    int row = RowIndex(node);
    if (row < 0) {
        // A hidden node sits where the row that hides it ends.
        TYOXExtTreeViewNode* above = node ? node->GetPrevVisible() : nullptr;
        row = above ? RowIndex(above) + 1 : 0;
    }
    return RowTop(row) - ScrollOffsetY();
}

TRect TYOXExtTreeView::GetItemsDisplayRect() const
{
    return TRect(0, HeaderShown(), Width() - VBarWidth(), Height() - 1 - HBarHeight());
}

TYOXExtTreeViewNode* TYOXExtTreeView::GetFirstVisibleNode() const
{
    const Rows& rows = VisibleRows();
    if (rows.nodes.empty()) return nullptr;
    const int offset = ScrollOffsetY();
    // An unscrolled list starts at its first row, so no lookup is needed. If the offset lies
    // beyond the content, the last row is returned.
    if (offset <= 0) return rows.nodes.front();
    const int row = RowAtContentY(offset);
    return row >= 0 ? rows.nodes[static_cast<size_t>(row)] : rows.nodes.back();
}

TYOXExtTreeViewNode* TYOXExtTreeView::GetItemAt(int x, int y) const
{
    // y counts from the top of the items area, so the caller has to take off the header height
    // first.
    if (x < 0 || x > Width() - VBarWidth() || y < 0 || y >= GetClientHeight()) return nullptr;
    const int row = RowAtContentY(y + ScrollOffsetY());
    return row >= 0 ? VisibleRows().nodes[static_cast<size_t>(row)] : nullptr;
}

// x is a content position; no horizontal scrolling is added here. A right edge belongs to the
// column on its left: with widths 200 and 50, x = 200 is column 0, 201 is column 1 and 251 gives
// -1.
int TYOXExtTreeView::GetColumn(int x) const
{
    if (x > GetSectionsWidth()) return -1;
    int right = 0;
    for (int i = 0; i < GetSectionsCount(); ++i) {
        right += sections_[static_cast<size_t>(i)].width;
        if (right >= x) return i;
    }
    return GetSectionsCount() - 1;
}

int TYOXExtTreeView::GetTextOffSet(int width, int space, TAlignment alignment)
{
    // A text 40 wide in a space of 100 starts at 60 when right-aligned and at 30 when centred. A
    // text wider than the space gives a negative offset, so callers compare the widths first.
    switch (alignment) {
    case taRightJustify: return space - width;
    case taCenter: return (space - width) / 2;
    default: return 0;
    }
}

bool TYOXExtTreeView::ShowsIcon(TYOXExtTreeViewNode* node, bool selected) const
{
    // A node has separate pictures for its two states, so it may show an icon in one of them and
    // none in the other.
    return images_ && (selected ? node->SelectedIndex() : node->ImageIndex()) != -1;
}

// Gives the left edge of a part of the row: 3 the button, 2 the check box, 1 the icon, 0 the text.
// At level 2 with indent 16, button 9, check box 11 and a 16 pixel icon these are 35, 47, 61 and
// 80. Each step adds the part before it and a gap, so the order of the returns matters.
int TYOXExtTreeView::GetItemOffSet(TYOXExtTreeViewNode* node, int part) const
{
    int x = node->GetLevel() * indent_ + kSpacing;
    if (part == 3) return x;
    // One node with children is enough to reserve button space in all rows; otherwise nodes of one
    // level would not line up.
    if (nodes_->HasChildren() || (showLineFirstLevel_ && showLines_)) x += expandSize_ + kSpacing;
    if (part == 2) return x;
    if (showCheckBoxes_) x += checkWidth_ + kSpacing;
    if (part == 1) return x;
    if (ShowsIcon(node, node->Selected())) x += images_->Width() + kSpacing;
    return x;
}

// The rectangle is relative to the row's top left corner and cut at the edge of column 0: a 9
// pixel button at 35 in a column 40 wide is 5 wide. A button that starts past the edge gives an
// empty rectangle, which callers take as not there.
TRect TYOXExtTreeView::GetExpandRect(TYOXExtTreeViewNode* node) const
{
    if (!node || !node->GetHasChildren()) return TRect();
    int w = expandSize_, h = expandSize_;
    if (skinItem_) {
        const TRect& r = node->Expanded() ? skinItem_->Expand : skinItem_->NotExpand;
        if (!r.IsEmpty()) w = r.Width(), h = r.Height();
    }
    const int x = GetItemOffSet(node, 3), top = (itemHeight_ - h) / 2, edge = GetSectionWidth(0);
    if (x >= edge) return TRect();
    return TRect(x, top, x + std::min(w, edge - x), top + h);
}

TRect TYOXExtTreeView::GetCheckRect(TYOXExtTreeViewNode* node) const
{
    if (!node || !showCheckBoxes_) return TRect();
    int w = checkWidth_, h = checkHeight_;
    if (checkItem_) {
        const bool hot = node->GetAbsoluteIndex() == hotNode_;
        // A grayed mark has no picture of its own and takes the size of the checked one.
        const TRect& r = node->CheckState() == ckUnchecked ? (hot ? checkItem_->ActiveUnCheckImageRect : checkItem_->UnCheckImageRect)
                                                           : (hot ? checkItem_->ActiveCheckImageRect : checkItem_->CheckImageRect);
        if (!r.IsEmpty()) w = r.Width(), h = r.Height();
    }
    const int x = GetItemOffSet(node, 2), top = (itemHeight_ - h) / 2, edge = GetSectionWidth(0);
    if (x >= edge) return TRect();
    return TRect(x, top, x + std::min(w, edge - x), top + h);
}

void TYOXExtTreeView::SelectLevelFont(TCanvas* canvas, TYOXExtTreeViewNode* node) const
{
    // The root font goes to nodes without a parent, and only when it is switched on; a null node
    // gets the item font.
    canvas->Font()->Assign(useSkinRootFont_ && node && !node->Parent() ? rootFont_ : itemFont_);
}

// x is compared with content positions and y with the row's top. The label test looks at x alone,
// so node should be the one found at this height, as GetItemAt returns it.
TYOXTreeHitTest TYOXExtTreeView::GetHitTestInfo(int x, int y, TYOXExtTreeViewNode* node)
{
    if (!node || x < 0 || x > GetSectionWidth(0)) return thNowhere;
    y -= GetItemPosition(node);
    auto inside = [](const TRect& r, int px, int py) {
        return !r.IsEmpty() && px >= r.Left && px <= r.Right && py >= r.Top && py <= r.Bottom;
    };
    if (node->GetHasChildren() && inside(GetExpandRect(node), x, y)) return thOnButton;
    if (showCheckBoxes_ && inside(GetCheckRect(node), x, y)) return thOnCheckBox;
    if (ShowsIcon(node, node->Selected())) {
        const int left = GetItemOffSet(node, 1), c = (itemHeight_ - images_->Height()) / 2;
        if (x >= left && x <= left + images_->Width() && y >= c && y <= c + images_->Height()) return thOnIcon;
    }
    // The canvas still has the font of its last use, so the node's own font is set before the text
    // is measured.
    SelectLevelFont(Canvas(), node);
    const int text = GetItemOffSet(node, 0);
    if (x >= text && x <= text + Canvas()->TextWidth(node->Text())) return thOnLabel;
    return thNowhere;
}

void TYOXExtTreeView::SetVisibleNode(TYOXExtTreeViewNode* node)
{
    if (!node) return;
    if (!node->GetVisible()) {
        for (TYOXExtTreeViewNode* p = node->Parent(); p; p = p->Parent()) p->SetExpanded(true);
        // Opening the parents makes the content higher, so the bar has to be brought up to date
        // before its visibility is asked below.
        ChangeScrollSize();
    }
    if (!vScroll_->Visible()) return;
    const int p = GetItemPosition(node);
    // p is relative to the scrolled view, so adding the present position turns it into a content
    // position. At position 100 with 200 pixels of view, a node at p = 250 moves the bar to 350
    // and ends at the top. A row that is fully in view causes no scrolling.
    if (p < 0 || p + RowHeight(node) > GetClientHeight()) SetVScrollPosition(p + VScrollPosition());
    Invalidate();
}

// --- Scrolling ------------------------------------------------------------------------------

int TYOXExtTreeView::VBarWidth() const { return vScroll_->Visible() ? vScroll_->Width() : 0; }
int TYOXExtTreeView::HBarHeight() const { return hScroll_->Visible() ? hScroll_->Height() : 0; }
// A hidden bar counts as position 0, so a leftover value cannot shift the picture.
int TYOXExtTreeView::VScrollPosition() const { return vScroll_->Visible() ? vScroll_->Position() : 0; }
void TYOXExtTreeView::SetVScrollPosition(int position) { vScroll_->SetPosition(position); }
int TYOXExtTreeView::HScrollPosition() const { return hScroll_->Visible() ? hScroll_->Position() : 0; }

// The horizontal bar is settled first, because GetClientHeight takes off its height when it shows,
// and that decides whether the vertical bar is needed.
void TYOXExtTreeView::ChangeScrollSize()
{
    const int h = GetHeight();
    const int w = Width() - VBarWidth();
    const bool hShow = showHScroll_ && w < GetSectionsWidth();
    if (hShow != hScroll_->Visible()) {
        hScroll_->SetVisible(hShow);
        // A bar that appears or goes starts from 0, so no offset from an earlier layout survives.
        hScroll_->SetPosition(0);
    }
    const bool vShow = GetClientHeight() < h;
    if (vShow != vScroll_->Visible()) {
        vScroll_->SetVisible(vShow);
        vScroll_->SetPosition(0);
        // The vertical bar takes width from the rows, and the embedded control follows.
        if (control_) control_->SetWidth(Width() - VBarWidth());
    }
    const int barW = vScroll_->Width(), barH = hScroll_->Height();
    // With both bars showing, each stops short of the other and leaves a corner free, which
    // DrawItems fills.
    if (vShow && hShow) {
        vScroll_->SetBounds(Width() - barW, 0, barW, Height() - barH);
        hScroll_->SetBounds(0, Height() - barH, Width() - barW, barH);
    } else {
        vScroll_->SetBounds(Width() - barW, 0, barW, Height());
        hScroll_->SetBounds(0, Height() - barH, Width(), barH);
    }
    if (hShow) {
        // The range is the whole content and the page is the part in view.
        hScroll_->SetMax(GetSectionsWidth());
        hScroll_->SetPageSize(Width() - VBarWidth());
    }
    if (vShow) {
        vScroll_->SetMax(h);
        vScroll_->SetPageSize(GetClientHeight());
        vScroll_->SetSmallChange(itemHeight_);
        vScroll_->SetLargeChange(h / 20);
    }
}

void TYOXExtTreeView::ResizeComponent()
{
    ChangeScrollSize();
    if (control_) control_->SetWidth(Width() - VBarWidth());
    Invalidate();
}

void TYOXExtTreeView::CreateWnd()
{
    TspSkinCustomControl::CreateWnd();
    // Qt need not clear the background first, since DrawItems fills the whole bitmap; this spares
    // a visible erase before each paint.
    Widget()->setAttribute(Qt::WA_NoSystemBackground);
}

void TYOXExtTreeView::Resize()
{
    TspSkinCustomControl::Resize();
    // Until the scroll bars have been made there is nothing to lay out.
    if (vScroll_) ResizeComponent();
}

void TYOXExtTreeView::CMEnabledChanged()
{
    TspSkinCustomControl::CMEnabledChanged();
    Invalidate();
}

// --- Skin ------------------------------------------------------------------------------------

void TYOXExtTreeView::SetSkinData(TspSkinData* skinData)
{
    vScroll_->SetSkinData(skinData);
    hScroll_->SetSkinData(skinData);
    edit_->SetSkinData(skinData);
    hint_->SetSkinData(skinData);
    TspSkinCustomControl::SetSkinData(skinData);
}

void TYOXExtTreeView::ChangeSkinData()
{
    TspSkinCustomControl::ChangeSkinData();
    // Null when the skin has no object under this name or one of another type. The view then falls
    // back to its built-in drawing.
    skinItem_ = dynamic_cast<TYOXExtTreeViewSkinData*>(SkinObject());
    // Reset before the lookup, since these pointers may refer to the previous skin. Fonts and
    // colours are not reset, so without a skin object the last ones stay in use.
    headerItem_ = nullptr;
    checkItem_ = nullptr;
    checkWidth_ = checkHeight_ = 11;
    expandSize_ = 9;
    if (skinItem_) {
        headerItem_ = SkinData()->FindCtrl<TspDataSkinButtonControl>(skinItem_->SkinHeaderName);
        checkItem_ = SkinData()->FindCtrl<TspDataSkinCheckRadioControl>(skinItem_->SkinCheckBoxName);
        vScroll_->SetSkinDataName(skinItem_->SkinVScrollName);
        hScroll_->SetSkinDataName(skinItem_->SkinHScrollName);
        if (checkItem_) {
            // A picture width of 0 or 1 falls back to 11, while the height falls back only below
            // 1: a 13 by 13 picture gives 13 and 13.
            checkWidth_ = std::max(1, checkItem_->CheckImageRect.Width()) > 1 ? checkItem_->CheckImageRect.Width() : 11;
            checkHeight_ = checkItem_->CheckImageRect.Height() >= 1 ? checkItem_->CheckImageRect.Height() : 11;
        }
        expandSize_ = skinItem_->Expand.Width() >= 1 ? skinItem_->Expand.Width() : 9;
        itemFont_.SetName(skinItem_->FontName);
        itemFont_.SetStyle(skinItem_->FontStyle);
        itemFont_.SetHeight(skinItem_->FontHeight);
        itemFont_.SetColor(skinItem_->FontColor);
        rootFont_.SetName(skinItem_->RootItemFontName);
        rootFont_.SetStyle(skinItem_->RootItemFontStyle);
        rootFont_.SetHeight(skinItem_->RootItemFontHeight);
        rootFont_.SetColor(skinItem_->RootItemFontColor);
        itemColor_ = skinItem_->ItemColor;
        itemSecondColor_ = skinItem_->ItemSecondColor;
        itemActiveColor_ = skinItem_->ItemActiveColor;
        gridColor_ = skinItem_->GridColor;
        levelDrawColor_ = skinItem_->LevelDrawColor;
        transparentColor_ = skinItem_->TransparentColor;
        activeFontColor_ = skinItem_->ActiveFontColor;
        selectedFontColor_ = skinItem_->SelectedFontColor;
        disabledFontColor_ = skinItem_->DisabledFontColor;
    }
    // Button and check box sizes and the scroll bars' skins may all differ now, so the layout is
    // done afresh.
    ResizeComponent();
}

// --- Painting --------------------------------------------------------------------------------

void TYOXExtTreeView::Paint()
{
    // Every pixel is painted opaque, so the buffer can go to the window as it is, without a
    // conversion of the whole picture per paint.
    PaintBuffer()->SetAlphaFormat(afPremultiplied);
    TspSkinCustomControl::Paint();
}

// Both go to the same drawing, which decides part by part whether a skin picture is at hand.
void TYOXExtTreeView::CreateControlDefaultImage(TBitmap* bitmap) { DrawItems(bitmap); }
void TYOXExtTreeView::CreateControlSkinImage(TBitmap* bitmap) { DrawItems(bitmap); }

void TYOXExtTreeView::DrawItems(TBitmap* bitmap)
{
    // Every pixel ends opaque, where plain and premultiplied alpha read alike; drawing in the
    // premultiplied form takes the painter's fast paths.
    QImage& target = bitmap->Image();
    const bool straightAlpha = target.format() == QImage::Format_ARGB32;
    if (straightAlpha) target.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    // One painter per bitmap for the whole pass: a painter per drawing call costs more than
    // the drawing.
    QPainter targetPainter(&target);
    // The canvas borrows the painter until EndPaint, so each way out of this method calls EndPaint
    // before the painter ends.
    bitmap->Canvas()->BeginPaint(&targetPainter);
    targetPainter.fillRect(0, 0, bitmap->Width(), bitmap->Height(), ToQColor(ColorToRGB(itemColor_)));
    // Text heights are kept for one pass only, because fonts may change between paints.
    itemTextHeight_ = rootTextHeight_ = -1;
    DrawHeader(bitmap);
    const TRect area = GetItemsDisplayRect();
    if (area.IsEmpty()) {
        bitmap->Canvas()->EndPaint();
        targetPainter.end();
        // The early way out has to restore the pixel format just as the end of the method does.
        if (straightAlpha) target.reinterpretAsFormat(QImage::Format_ARGB32);
        return;
    }
    // The rows are drawn in the items area's own coordinates, clipped to it.
    TCanvas* c = bitmap->Canvas();
    // Paired with the restore further down; the corner between the bars is drawn after it, in the
    // bitmap's own coordinates.
    targetPainter.save();
    targetPainter.translate(area.Left, area.Top);
    targetPainter.setClipRect(0, 0, area.Width(), area.Height());

    // Row parity follows the row's place in the whole tree, scrolled off rows included.
    const Rows& rows = VisibleRows();
    const int offset = ScrollOffsetY();
    int row = 0;
    if (offset > 0) {
        row = RowAtContentY(offset);
        // An offset past the last row leaves nothing to draw but the empty rows.
        if (row < 0) row = static_cast<int>(rows.nodes.size());
    }
    bool odd = row % 2 == 1;
    // The top row may start above the area: with rows of 20 and an offset of 50, drawing starts at
    // row 2 with y = 40 - 50 = -10.
    int y = RowTop(row) - offset;
    const int hpos = HScrollPosition();
    bool controlMet = false;
    for (; row < static_cast<int>(rows.nodes.size()) && y < area.Height(); ++row) {
        TYOXExtTreeViewNode* node = rows.nodes[static_cast<size_t>(row)];
        // The control covers this row, so the row's texts and pictures are not drawn. It is a
        // child widget placed in the view's coordinates, which is why area.Top is added to y.
        if (row == rows.controlRow) {
            const int top = area.Top + y;
            control_->SetBounds(0, top, control_->Width(), control_->Height());
            const bool sticksOut = y < 0 || y + control_->Height() > area.Height();
            // Clip the control to the items area where it sticks out above or below.
            if (sticksOut) control_->Widget()->setMask(QRegion(0, -y, control_->Width(), area.Height()));
            else control_->Widget()->clearMask();
            controlMet = true;
            y += control_->Height() + 1;
            // y already stands on the next row, so y - 1 is the spare pixel line below the
            // control.
            if (showGrid_ && y <= area.Height()) {
                c->Pen()->Color = gridColor_;
                c->MoveTo(0, y - 1);
                c->LineTo(area.Width(), y - 1);
            }
        } else {
            // When scrolled sideways, a row spans all sections and starts left of the area; adding
            // rect.Left to a content position then gives its place on screen.
            const TRect rect = hScroll_->Visible() ? TRect(-hpos, y, hScroll_->Max() - hpos, y + itemHeight_)
                                                   : TRect(0, y, area.Width(), y + itemHeight_);
            DrawItem(bitmap, node, odd, rect);
            // Called after the row is drawn, so a handler paints on top of it. The canvas is still
            // shifted to the items area, and rect is in those coordinates.
            if (OnCustomDrawItem) OnCustomDrawItem(this, c, node, rect);
            y += itemHeight_;
        }
        odd = !odd;
    }
    // Empty rows below continue the alternation.
    for (; y < area.Height(); y += itemHeight_, odd = !odd) {
        c->Brush()->Style = bsSolid;
        c->Brush()->Color = odd ? itemColor_ : itemSecondColor_;
        c->FillRect(TRect(0, y, area.Width(), y + itemHeight_));
        if (showGrid_) {
            c->Pen()->Color = gridColor_;
            c->Pen()->Width = 1;
            c->MoveTo(0, y + itemHeight_ - 1);
            c->LineTo(area.Width(), y + itemHeight_ - 1);
        }
    }
    if (showGrid_) {
        c->Pen()->Color = gridColor_;
        c->Pen()->Width = 1;
        int x = 0;
        for (const TYOXTreeHeaderSection& s : sections_) {
            // The line lies on the last pixel of its column: for a first section of 200,
            // unscrolled, at x = 199.
            x += s.width;
            c->MoveTo(x - 1 - hpos, 0);
            c->LineTo(x - 1 - hpos, area.Height());
        }
    }
    if (OnCustomDrawAfterItems) OnCustomDrawAfterItems(this, c);
    targetPainter.restore();
    if (vScroll_->Visible() && hScroll_->Visible()) {
        bitmap->Canvas()->Brush()->Style = bsSolid;
        bitmap->Canvas()->Brush()->Color = itemColor_;
        bitmap->Canvas()->FillRect(TRect(Width() - vScroll_->Width(), Height() - hScroll_->Height(), Width(), Height()));
    }
    bitmap->Canvas()->EndPaint();
    targetPainter.end();
    if (straightAlpha) target.reinterpretAsFormat(QImage::Format_ARGB32);
    // The control shows only if its row was met in this pass; scrolled out of view or without a
    // selected row, it is hidden.
    if (control_) {
        controlShown_ = controlMet;
        control_->SetVisible(controlMet);
    }
}

void TYOXExtTreeView::DrawItem(TBitmap* bitmap, TYOXExtTreeViewNode* node, bool oddRow, const TRect& rect)
{
    TCanvas* c = bitmap->Canvas();
    // While highlightNode_ holds an index, that node alone is highlighted and the real selection
    // is not shown; at -1 the selected nodes are.
    const bool highlighted = (highlightNode_ == -1 && node->Selected()) || node->GetAbsoluteIndex() == highlightNode_;
    const bool hot = node->GetAbsoluteIndex() == hotNode_;
    const int edge = GetSectionWidth(0);

    c->Brush()->Style = bsSolid;
    // The highlight colour comes before the node's own background, and that before the alternating
    // row colours.
    c->Brush()->Color = highlighted ? itemActiveColor_ : node->UseBGColor() ? node->BGColor() : oddRow ? itemColor_ : itemSecondColor_;
    c->FillRect(rect);

    if (node->GetHasChildren() && GetItemOffSet(node, 3) < edge) DrawExpandButton(c, node, rect);
    if (showCheckBoxes_ && GetItemOffSet(node, 2) < edge) DrawCheckBox(c, node, rect, hot);
    if (images_) {
        const int index = highlighted ? node->SelectedIndex() : node->ImageIndex();
        const int x = GetItemOffSet(node, 1);
        if (index >= 0)
            DrawImageFromList(index, bitmap, TRect(0, 0, std::min(images_->Width(), edge - 2 - x), images_->Height()), rect.Left + x,
                              rect.Top + (itemHeight_ - images_->Height()) / 2);
    }

    // Column 0: the node text.
    SelectLevelFont(c, node);
    // Read straight after the font is chosen, before the next line overwrites it, because it is
    // the fallback colour for a plain row.
    const TColor ownColor = c->Font()->Color();
    c->Font()->SetColor(!Enabled() ? disabledFontColor_ : highlighted ? selectedFontColor_ : hot ? activeFontColor_ : ownColor);
    // A clear brush keeps the text from painting a box over the row colour.
    c->Brush()->Style = bsClear;
    const int textOffset = GetItemOffSet(node, 0);
    // The text height depends only on the font: measured once per font and paint.
    const bool rootFont = useSkinRootFont_ && !node->Parent();
    int& textHeight = rootFont ? rootTextHeight_ : itemTextHeight_;
    if (textHeight < 0) textHeight = c->TextHeight("Text");
    const int ty = rect.Top + (rect.Height() - textHeight) / 2;
    if (edge - textOffset - 2 > 0) {
        const std::string text = QELUTILS::ClipString(node->Text(), c, edge - textOffset - 2);
        c->TextRect(TRect(rect.Left + textOffset, rect.Top + 1, rect.Left + edge - 2, rect.Bottom - 1), rect.Left + textOffset, ty, text);
    }

    // Columns 1 and on: the sub-items.
    const int cells = std::min(GetSectionsCount() - 1, node->SubItems().Count());
    int left = edge;
    for (int i = 0; i < cells; ++i) {
        const int col = i + 1, w = GetSectionWidth(col);
        const TYOXExtTreeSubItem* item = node->SubItems().GetSubItem(i);
        const int icon = images_ ? (highlighted ? item->SelectedIndex() : item->ImageIndex()) : -1;
        const int textWidth = c->TextWidth(item->Text());
        int tw = textWidth;
        if (icon >= 0) tw += images_->Width() + kSpacing;
        int x = left + kSpacing + 1;
        const TAlignment align = GetSectionTextAlign(col);
        // Alignment applies only if the content fits. In a column of 100, a text of 40 without
        // icon starts 57 from the column's left when right-aligned, 30 when centred and 4
        // otherwise. Wider content starts at the left, so that its beginning can be read.
        if (kSpacing + tw < w && align == taRightJustify) x = left + w - tw - kSpacing;
        else if (kSpacing + tw < w && align == taCenter) x = left + (w - tw) / 2;
        if (icon >= 0) {
            // An icon is cut at its column's edge, down to nothing, and cannot spill into the next
            // column.
            DrawImageFromList(icon, bitmap, TRect(0, 0, std::max(0, std::min(images_->Width(), left + w - 2 - x)), images_->Height()),
                              rect.Left + x, rect.Top + (itemHeight_ - images_->Height()) / 2);
            x += images_->Width() + kSpacing;
        }
        // The icon may have used up the column, in which case the text is left out.
        if (left + w - x > 0) {
            // A text known to fit needs no second measuring.
            const std::string text = textWidth <= left + w - x ? item->Text() : QELUTILS::ClipString(item->Text(), c, left + w - x);
            c->TextRect(TRect(rect.Left + x, rect.Top + 1, rect.Left + left + w, rect.Bottom - 1), rect.Left + x, ty, text);
        }
        left += w;
    }
    c->Brush()->Style = bsSolid;

    if (showGrid_) {
        c->Pen()->Color = gridColor_;
        c->Pen()->Width = 1;
        c->MoveTo(rect.Left, rect.Bottom - 1);
        c->LineTo(rect.Right, rect.Bottom - 1);
    }
    // The connecting lines come last, since the row background would cover them.
    if (showLines_ && (node->Parent() || showLineFirstLevel_)) DrawTreeLines(c, node, rect);
}

void TYOXExtTreeView::DrawExpandButton(TCanvas* c, TYOXExtTreeViewNode* node, const TRect& rect)
{
    const TRect r = GetExpandRect(node);
    if (r.IsEmpty()) return;
    const int edge = GetSectionWidth(0);
    const TBitmap* picture = skinItem_ && SkinData() ? SkinData()->Picture(skinItem_->PictureIndex) : nullptr;
    const TRect& part = skinItem_ ? (node->Expanded() ? skinItem_->Expand : skinItem_->NotExpand) : TRect();
    if (picture && !part.IsEmpty()) {
        // The part outside column 0 is cut off, as in the built-in drawing below.
        DrawCut(c, rect.Left + r.Left, rect.Top + r.Top, KeyedPart(picture, part, transparentColor_), edge - r.Left);
        return;
    }
    // The built-in look: a square with a minus, or a plus when collapsed; only the part left
    // of the column edge is drawn.
    const int x = rect.Left + r.Left, y = rect.Top + r.Top, s = expandSize_;
    const int right = rect.Left + edge;
    c->Pen()->Color = clBlack;
    c->Pen()->Width = 1;
    c->Brush()->Style = bsSolid;
    c->Brush()->Color = itemColor_;
    // A button that crosses the column edge is drawn without its right side, so it looks cut and
    // not squeezed.
    if (x + s <= right) {
        c->Rectangle(x, y, x + s, y + s);
    } else {
        c->MoveTo(x, y);
        c->LineTo(right, y);
        c->MoveTo(x, y + s - 1);
        c->LineTo(right, y + s - 1);
        c->MoveTo(x, y);
        c->LineTo(x, y + s);
    }
    // For a size of 9 the bar runs from x + 2 to x + 7 at y + 4, and the upright of the plus
    // stands at x + 4, if that is still inside the column.
    c->MoveTo(x + 2, y + s / 2);
    c->LineTo(std::min(x + s - 2, right), y + s / 2);
    if (!node->Expanded() && x + s / 2 < right) {
        c->MoveTo(x + s / 2, y + 2);
        c->LineTo(x + s / 2, y + s - 2);
    }
}

void TYOXExtTreeView::DrawCheckBox(TCanvas* c, TYOXExtTreeViewNode* node, const TRect& rect, bool hot)
{
    const TRect r = GetCheckRect(node);
    if (r.IsEmpty()) return;
    const int edge = GetSectionWidth(0);
    const TBitmap* picture = checkItem_ && SkinData() ? SkinData()->Picture(checkItem_->PictureIndex) : nullptr;
    if (picture) {
        const bool checked = node->CheckState() != ckUnchecked;
        // A disabled view shows no reaction to the mouse.
        const bool active = hot && Enabled();
        const TRect& part = checked ? (active ? checkItem_->ActiveCheckImageRect : checkItem_->CheckImageRect)
                                    : (active ? checkItem_->ActiveUnCheckImageRect : checkItem_->UnCheckImageRect);
        // A skin without this picture part falls through to the built-in box.
        if (!part.IsEmpty()) {
            QImage image = KeyedPart(picture, part, transparentColor_);
            // The skin has no grayed picture: the checked one, faded.
            if (node->CheckState() == ckGrayed || !Enabled()) {
                QImage faded(image.size(), QImage::Format_ARGB32);
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        const QRgb p = image.pixel(x, y);
                        // Halving alpha alone fades the picture and leaves its colours, as the
                        // format does not premultiply them: an opaque 255 becomes 127 and a
                        // cut-out 0 stays 0.
                        faded.setPixel(x, y, qRgba(qRed(p), qGreen(p), qBlue(p), qAlpha(p) / 2));
                    }
                image = faded;
            }
            DrawCut(c, rect.Left + r.Left, rect.Top + r.Top, image, edge - r.Left);
            return;
        }
    }
    const int x = rect.Left + r.Left, y = rect.Top + r.Top;
    c->Pen()->Color = clBlack;
    c->Pen()->Width = 1;
    c->Brush()->Style = bsSolid;
    c->Brush()->Color = clWhite;
    c->Rectangle(x, y, x + r.Width(), y + checkHeight_);
    if (node->CheckState() == ckUnchecked) return;
    c->Pen()->Color = node->CheckState() == ckChecked ? clBlack : static_cast<TColor>(0x808080);
    c->Pen()->Width = 2;
    const int centre = x + checkWidth_ / 2, bottom = y + checkHeight_, top = y;
    // For an 11 by 11 box the tick goes through (2, 5), (5, 8) and (8, 2), counted from its top
    // left corner.
    c->Polyline({TPoint(centre - 3, bottom - 6), TPoint(centre, bottom - 3), TPoint(centre + 3, top + 2)});
    // The wide pen was for the tick; lines drawn later expect one pixel.
    c->Pen()->Width = 1;
}

void TYOXExtTreeView::DrawTreeLines(TCanvas* c, TYOXExtTreeViewNode* node, const TRect& rect)
{
    const int edge = GetSectionWidth(0);
    // Lines run through the middle of the button column: for a 9 pixel button, 4 to the right of
    // its left edge.
    int x = GetItemOffSet(node, 3) + expandSize_ / 2;
    const int half = (expandSize_ + 1) / 2, mid = rect.Top + itemHeight_ / 2;
    c->Pen()->Color = levelDrawColor_;
    c->Pen()->Width = 1;
    // The very first node has nothing above it, so its line does not go up.
    const bool first = node == nodes_->GetFirstNode();
    if (x <= edge - 2) {
        const int lx = rect.Left + x;
        if (node->GetHasChildren()) {
            const TRect b = GetExpandRect(node);
            // The line breaks off at the button and goes on below it only if another sibling
            // follows.
            if (!first) {
                c->MoveTo(lx, rect.Top);
                c->LineTo(lx, rect.Top + b.Top);
            }
            if (node->GetNextSibling()) {
                c->MoveTo(lx, rect.Top + b.Bottom);
                c->LineTo(lx, rect.Bottom);
            }
        } else {
            c->MoveTo(lx, first ? mid : rect.Top);
            // A line leaves out its end point, so mid + 1 is needed to reach the row's middle,
            // where the last sibling's line ends.
            c->LineTo(lx, node->GetNextSibling() ? rect.Bottom : mid + 1);
            c->MoveTo(lx, mid);
            c->LineTo(rect.Left + std::min(x + half, edge - 2) + 1, mid);
        }
    }
    for (TYOXExtTreeViewNode* p = node->Parent(); p; p = p->Parent()) {
        // One indent to the left per ancestor. A node at 39 with indent 16 looks at 23 for its
        // parent and at 7 for the grandparent. A line passes through the row there only if that
        // ancestor has a later sibling, so finished branches leave a gap.
        x -= indent_;
        if (p->GetNextSibling() && x < edge - 2 && (p->Parent() || showLineFirstLevel_)) {
            c->MoveTo(rect.Left + x, rect.Top);
            c->LineTo(rect.Left + x, rect.Bottom);
        }
    }
}

void TYOXExtTreeView::DrawImageFromList(int index, TBitmap* bitmap, const TRect& clip, int x, int y)
{
    // An index outside the list draws nothing. Only the size of clip is used; its position comes
    // from x and y.
    if (!images_ || index < 0 || index >= images_->Count() || clip.IsEmpty()) return;
    TCanvas* c = bitmap->Canvas();
    c->SetClipRect(TRect(x, y, x + clip.Width(), y + clip.Height()));
    images_->Draw(c, x, y, index, true);
    c->ResetClipRect();
}

void TYOXExtTreeView::DrawHeader(TBitmap* bitmap)
{
    if (!showHeader_ || headerHeight_ <= 0) return;
    TCanvas* c = bitmap->Canvas();
    const int h = HScrollPosition();
    const int count = GetSectionsCount();
    const TBitmap* picture = headerItem_ && SkinData() ? SkinData()->Picture(headerItem_->PictureIndex) : nullptr;
    if (!picture) {
        c->Font()->SetName("Arial");
        c->Font()->SetStyle(TFontStyles());
        c->Font()->SetHeight(12);
        c->Pen()->Color = 0x808080;
        c->Pen()->Width = 1;
        c->Brush()->Style = bsSolid;
        c->Brush()->Color = clBtnFace;
        // The header scrolls sideways with the columns.
        int x = -h;
        for (int i = 0; i < count; ++i) {
            // One pixel wider than the section, so that neighbouring frames share a line.
            c->Rectangle(x, 0, x + sections_[static_cast<size_t>(i)].width + 1, headerHeight_);
            x += sections_[static_cast<size_t>(i)].width;
        }
        if (x < Width()) c->Rectangle(x, 0, Width() + 1, headerHeight_);
    } else {
        c->Font()->SetName(headerItem_->FontName);
        c->Font()->SetStyle(headerItem_->FontStyle);
        c->Font()->SetHeight(headerItem_->FontHeight);
        int x = -h;
        // One step more than there are sections: the last fills what is left to the right of them,
        // and ends the loop if nothing is left.
        for (int i = 0; i <= count; ++i) {
            const int w = i < count ? sections_[static_cast<size_t>(i)].width : Width() - x;
            if (w < 1) break;
            // Pressed comes before hot, and a state for which the skin has no picture part uses
            // the normal one.
            const TRect& part = i == pressedSection_ && !headerItem_->DownSkinRect.IsEmpty()  ? headerItem_->DownSkinRect
                                : i == hotSection_ && !headerItem_->ActiveSkinRect.IsEmpty() ? headerItem_->ActiveSkinRect
                                                                                               : headerItem_->SkinRect;
            TBitmap cell(w, headerHeight_, pf32bit);
            if (ComposeSkinImage(&cell, headerItem_, part)) c->Draw(x, 0, &cell);
            x += w;
        }
    }
    c->Brush()->Style = bsClear;
    int left = 0;
    for (int i = 0; i < count; ++i) {
        const TYOXTreeHeaderSection& s = sections_[static_cast<size_t>(i)];
        TColor colour = 0;
        if (picture) {
            colour = !Enabled() ? disabledFontColor_ : i == pressedSection_ ? headerItem_->DownFontColor
                                                   : i == hotSection_       ? headerItem_->ActiveFontColor
                                                                            : headerItem_->FontColor;
        }
        c->Font()->SetColor(colour);
        const bool image = s.imageIndex >= 0 && headerImages_;
        // For left and right alignment the gap counts as part of the text. In a section of 100 a
        // right-aligned text of 40 gives 43, starts at 57 and ends 3 before the edge; centred it
        // starts at 30.
        int tw = c->TextWidth(s.text) + (s.alignment != taCenter ? kSpacing : 0);
        if (image) tw += headerImages_->Width() + kSpacing;
        // Content too wide for its section starts at the left, so no negative offset arises.
        int offset = tw < s.width ? GetTextOffSet(tw, s.width, s.alignment) : 0;
        if (s.alignment == taLeftJustify) offset += kSpacing;
        if (image) {
            const int iw = s.width >= headerImages_->Width() + kSpacing ? headerImages_->Width() : std::max(0, s.width - offset);
            c->SetClipRect(TRect(offset + left - h, 0, offset + left - h + iw, headerHeight_));
            headerImages_->Draw(c, offset + left - h, (headerHeight_ - headerImages_->Height()) / 2, s.imageIndex, Enabled());
            c->ResetClipRect();
            // The text moves on by the full picture width even if the picture was cut, so the room
            // left can turn negative; the check below then drops the text.
            offset += headerImages_->Width() + kSpacing;
        }
        const int room = s.width - offset;
        const std::string text = room > 0 ? QELUTILS::ClipString(s.text, c, room) : std::string();
        if (!text.empty())
            c->TextRect(TRect(offset + left - h, 0, left + s.width - h - 2, headerHeight_), offset + left - h,
                        (headerHeight_ - c->TextHeight("Item1")) / 2, text);
        left += s.width;
    }
    // Later drawing relies on filled shapes, so the clear brush is not left behind.
    c->Brush()->Style = bsSolid;
}
