/*
 * Lays out a scrolling list of owned items in a wrapping grid or a single row, and turns mouse,
 * keyboard and wheel input into selection, scrolling and reordering. UpdateLayout is the one place
 * that settles cell size, gaps and scroll range; painting and hit testing then walk the same cells
 * with FirstCell and NextCell. Selection changes of single items pass through ItemNotify, which
 * enforces single selection and raises the events. Mouse handling is a small state machine from
 * MouseDown through MouseMove to MouseUp, sharing one timer between hints and auto-scrolling. Cell
 * positions are relative to the client rectangle, so mouse points go through ClientPoint first.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXListViewer.h"

#include "Externals/Subprojects/YOXComponents/YOXListSkinData.h"
#include "platform/skin/SkinButton.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Timer.h"
#include "utils/DrawUtils.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace {
constexpr int kAutoScrollInterval = 100;
constexpr int kHintPause = 500;
// In pixels, and exceeded rather than reached: a move of 3 is still a click, a move of 4 starts a
// drag.
constexpr int kDragThreshold = 3;
constexpr int kButtonRepeat = 25;

// Edges that only touch do not count. A band without width still hits the cells it crosses: a line
// at 50 meets a cell from 10 to 110, since 10 < 50 and 50 < 110.
bool Intersects(const TRect& a, const TRect& b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

TRect Normalized(TPoint a, TPoint b)
{
    return TRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
}
}  // namespace

// ---------------------------------------------------------------------------------------------
void TYOXListItem::SetSelected(bool selected)
{
    // Setting the same state again raises no events. The flag is changed before the owner is told,
    // because ItemNotify reads the new state from the item.
    if (selected_ == selected) return;
    selected_ = selected;
    int value = selected ? 1 : 0;
    if (owner_) owner_->ItemNotify(this, 0, &value, nullptr);
}

void TYOXListItem::Notify(int kind, int* value1, int* value2)
{
    if (owner_) owner_->ItemNotify(this, kind, value1, value2);
}

// ---------------------------------------------------------------------------------------------
TYOXListViewer::TYOXListViewer(TComponent* owner, QWidget* parent) : TspSkinCustomControl(owner, parent)
{
    SetTabStop(true);
    bar_ = new QScrollBar(Qt::Vertical, Widget());
    bar_->setMinimum(0);
    bar_->setSingleStep(10);
    bar_->setPageStep(100);
    bar_->hide();
    // Qt emits valueChanged for changes made in code as well, so a call of SetScrollPosition that
    // really moves the bar also repaints and raises OnScroll.
    QObject::connect(bar_, &QScrollBar::valueChanged, Widget(), [this](int) {
        if (OnScroll) OnScroll(this);
        Invalidate();
    });
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    timer_->OnTimer = [this](TComponent*) { TimerTick(); };
    // Without tracking, Qt reports moves only while a button is down, and hot items and hints
    // would not work.
    Widget()->setMouseTracking(true);
}

TYOXListViewer::~TYOXListViewer()
{
    // Set first, so that ItemNotify and UpdateLayout return early if they are reached during the
    // teardown.
    destroying_ = true;
    StopTimer();
    hotItem_ = pressedItem_ = nullptr;
    items_.clear();
}

// --- items -----------------------------------------------------------------------------------
void TYOXListViewer::SetItemsCount(int count)
{
    count = std::max(count, 0);
    while (ItemsCount() < count) InsertItem(ItemsCount());
    while (ItemsCount() > count) DeleteItem(ItemsCount() - 1);
}

// Returns null for an index out of range, which DeleteItem and ItemRect use as their validity
// check.
TYOXListItem* TYOXListViewer::Items(int index) const
{
    return index >= 0 && index < ItemsCount() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

TYOXListItem* TYOXListViewer::InsertItem(int index)
{
    return InsertItem(index, CreateItem());
}

// Takes ownership and returns the plain pointer, or null if given null. A negative index inserts
// at the front, one past the end appends. The item arrives unselected, and the flag is written
// directly so that no event is raised.
TYOXListItem* TYOXListViewer::InsertItem(int index, std::unique_ptr<TYOXListItem> item)
{
    if (!item) return nullptr;
    TYOXListItem* raw = item.get();
    raw->owner_ = this;
    raw->selected_ = false;
    if (index < 0) index = 0;
    if (index >= ItemsCount()) items_.push_back(std::move(item));
    else items_.insert(items_.begin() + index, std::move(item));
    RenumberItems();
    UpdateLayout(itemWidth_, itemHeight_, true, yBetween_, xBetween_);
    return raw;
}

void TYOXListViewer::DeleteItem(int index)
{
    TYOXListItem* item = Items(index);
    if (!item) return;
    // Both pointers are cleared before the erase destroys the item they may refer to.
    if (hotItem_ == item) hotItem_ = nullptr;
    if (pressedItem_ == item) pressedItem_ = nullptr;
    items_.erase(items_.begin() + index);
    RenumberItems();
    UpdateLayout(itemWidth_, itemHeight_, true, yBetween_, xBetween_);
}

// Must follow each change of order in items_, since ItemRect, MakeVisible and the range selection
// work from the stored index.
void TYOXListViewer::RenumberItems()
{
    for (size_t i = 0; i < items_.size(); ++i) items_[i]->index_ = static_cast<int>(i);
}

std::unique_ptr<TYOXListItem> TYOXListViewer::CreateItem()
{
    return std::make_unique<TYOXListItem>(this);
}

int TYOXListViewer::SelectedCount() const
{
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const auto& i) { return i->Selected(); }));
}

// Returns the selected item number n, counted from zero, or null. The short-circuit lowers n only
// at selected items: with 1, 4 and 7 selected and n = 1, item 1 lowers it to 0 and item 4 is
// returned.
TYOXListItem* TYOXListViewer::GetSelectedItem(int n) const
{
    for (const auto& item : items_)
        if (item->Selected() && n-- == 0) return item.get();
    return nullptr;
}

void TYOXListViewer::SelectAll()
{
    // In single selection each step deselects the one before through ItemNotify, so going
    // backwards leaves item 0 selected.
    for (int i = ItemsCount() - 1; i >= 0; --i) items_[static_cast<size_t>(i)]->SetSelected(true);
    if (OnChangeSelection) OnChangeSelection(this);
}

// Deselects everything but the exception. It writes the flags directly instead of using
// SetSelected, so ItemNotify, which calls this method itself, is not entered again.
// OnChangeSelection is raised even if nothing was selected.
void TYOXListViewer::ClearSelection(bool notify, TYOXListItem* except)
{
    for (int i = ItemsCount() - 1; i >= 0; --i) {
        TYOXListItem* item = items_[static_cast<size_t>(i)].get();
        if (item == except || !item->selected_) continue;
        item->selected_ = false;
        if (notify && OnSelectItem) OnSelectItem(this, item, false);
    }
    if (OnChangeSelection) OnChangeSelection(this);
    Invalidate();
}

void TYOXListViewer::SelectRange(int from, int to)
{
    if (ItemsCount() > 0) {
        // The ends may come in either order and may lie outside the list. Items outside the range
        // keep their state.
        if (from > to) std::swap(from, to);
        from = std::clamp(from, 0, ItemsCount() - 1);
        to = std::clamp(to, 0, ItemsCount() - 1);
        for (int i = from; i <= to; ++i) items_[static_cast<size_t>(i)]->SetSelected(true);
    }
    if (OnChangeSelection) OnChangeSelection(this);
}

// Acts only on kind 0, a changed selection. In single selection the others are cleared before
// OnSelectItem reports the new item, so a handler sees one selected item at most.
void TYOXListViewer::ItemNotify(TYOXListItem* item, int kind, int*, int*)
{
    if (kind != 0 || destroying_) return;
    if (!multySelect_ && item->Selected()) ClearSelection(true, item);
    if (OnSelectItem) OnSelectItem(this, item, item->Selected());
    Invalidate();
}

// --- geometry --------------------------------------------------------------------------------
TYOXThumbnailBrowserData* TYOXListViewer::SkinSection() const
{
    return dynamic_cast<TYOXThumbnailBrowserData*>(SkinObject());
}

TRect TYOXListViewer::GetClientRect() const
{
    // isHidden is used because it tells whether the bar itself was hidden, even while the parent
    // window is not shown yet.
    const bool barShown = bar_ && !bar_->isHidden();
    TRect r(0, 0, Width(), Height());
    if (const TYOXThumbnailBrowserData* s = SkinSection()) {
        const TRect& S = s->SkinRect;
        // Keeps the skin's right margin at any width: with a skin from 0 to 200, RBPoint.X 190 and
        // a control 300 wide, the client area ends at 290.
        const int right = Width() + S.Left + s->RBPoint.X - S.Right;
        const int bottom = Height() + S.Top + s->RBPoint.Y - S.Bottom;
        r = TRect(s->LTPoint.X, s->LTPoint.Y, right, bottom);
    }
    // A shown bar replaces the skin margin on its side. A coordinate below 1 is ignored, so a bar
    // at the origin does not reduce the area to nothing.
    if (barShown && orientation_ == Vertical && bar_->x() >= 1) r.Right = bar_->x();
    if (barShown && orientation_ == Horizontal && bar_->y() >= 1) r.Bottom = bar_->y();
    if (HasBigButtons()) {
        r.Left += buttonWidth_;
        r.Right -= buttonWidth_;
    }
    // A control too small for its margins gets an empty rectangle, not a negative one.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

// The first cell in client coordinates, moved back by the scroll position. In a horizontal list
// the height comes from the client area, so the cell fills it between the gaps.
TRect TYOXListViewer::FirstCell() const
{
    const int P = ScrollPosition();
    if (orientation_ == Vertical)
        return TRect(xBetween_, yBetween_ - P, xBetween_ + itemWidth_, yBetween_ + itemHeight_ - P);
    return TRect(xBetween_ - P, yBetween_, xBetween_ - P + itemWidth_, GetClientRect().Height() - yBetween_);
}

TRect TYOXListViewer::NextCell(const TRect& r) const
{
    const int W = itemWidth_, H = itemHeight_, X = xBetween_, Y = yBetween_;
    // Wraps when the next cell and its closing gap do not fit. With cells of 100 and gaps of 10, a
    // client width of 340 holds three, while 330 wraps after the second because 220 + 120 > 330.
    // UpdateLayout's column count must agree with this rule.
    if (orientation_ == Vertical && GetClientRect().Width() < r.Right + W + 2 * X)
        return TRect(X, r.Bottom + Y, X + W, r.Bottom + Y + H);
    return TRect(r.Right + X, r.Top, r.Right + X + W, r.Bottom);
}

TPoint TYOXListViewer::ClientPoint(int x, int y) const
{
    const TRect cr = GetClientRect();
    return TPoint{x - cr.Left, y - cr.Top};
}

// Walks the cells from the first one, so the cost grows with the index. Points in the gaps give
// null.
TYOXListItem* TYOXListViewer::ItemAt(int x, int y) const
{
    const TPoint p = ClientPoint(x, y);
    TRect r = FirstCell();
    for (const auto& item : items_) {
        if (r.Contains(p)) return item.get();
        r = NextCell(r);
    }
    return nullptr;
}

TRect TYOXListViewer::ItemRect(const TYOXListItem* item) const
{
    // Null, an item of another list and an item no longer at its stored index all give an empty
    // rectangle.
    if (!item || item->Owner() != this || Items(item->Index()) != item) return TRect();
    TRect r = FirstCell();
    for (int i = 0; i < item->Index(); ++i) r = NextCell(r);
    return r;
}

// Returns the first item whose end lies past the scrolled-off edge, so a partly hidden one counts.
TYOXListItem* TYOXListViewer::FirstVisibleItem() const
{
    if (items_.empty()) return nullptr;
    if (!ScrollBarVisible()) return items_.front().get();
    TRect r = FirstCell();
    for (const auto& item : items_) {
        if ((orientation_ == Vertical ? r.Bottom : r.Right) > 0) return item.get();
        r = NextCell(r);
    }
    return nullptr;
}

// Scrolls just far enough to show the item, and not at all if it is fully in view. Null stands for
// the first selected item.
void TYOXListViewer::MakeVisible(TYOXListItem* item)
{
    if (!item) item = FirstSelectedItem();
    if (!item || items_.empty() || !ScrollBarVisible()) return;
    const int W = itemWidth_, H = itemHeight_, X = xBetween_, Y = yBetween_;
    const int pos = ScrollPosition();
    const TRect cr = GetClientRect();
    if (orientation_ == Vertical) {
        const int C = std::max(1, (X + W) ? (cr.Width() - X) / (X + W) : 1);
        // The row's top in unscrolled coordinates: item 7 in 3 columns is in row 2, so with Y 10
        // and H 90 it is 10 + 2 * 100 = 210. In a control 250 high scrolled to 0, the next branch
        // moves to 210 + 90 + 10 - 250 = 60.
        const int t = Y + (item->Index() / C) * (Y + H);
        if (t >= Y + pos) {
            if (!(pos + Height() - Y >= t + H)) SetScrollPosition(t + H + Y - Height());
        } else {
            SetScrollPosition(t);
        }
    } else {
        const int l = X + item->Index() * (X + W);
        if (l >= pos) {
            if (!(cr.Width() + pos >= l + W)) SetScrollPosition(l + W - cr.Width());
        } else {
            SetScrollPosition(l);
        }
    }
}

// --- scroll bar ------------------------------------------------------------------------------
bool TYOXListViewer::ScrollBarVisible() const { return bar_ && !bar_->isHidden(); }
int TYOXListViewer::ScrollPosition() const { return bar_ ? bar_->value() : 0; }
// The bar limits the value to its range, so the position reached can differ from the one asked
// for.
void TYOXListViewer::SetScrollPosition(int position) { bar_->setValue(position); }
// Returns the whole content length that UpdateScrollRange stored as a property. The bar's own
// maximum is smaller by one page.
int TYOXListViewer::ScrollMaximum() const { return bar_->property("total").toInt(); }

// total 0 hides the bar at position 0.
void TYOXListViewer::UpdateScrollRange(int total, int page)
{
    bar_->setProperty("total", total);
    if (total <= 0) {
        // Reset before hiding, because FirstCell keeps using the bar's value while the bar is
        // hidden.
        bar_->setValue(0);
        bar_->hide();
        return;
    }
    bar_->setPageStep(std::max(page, 1));
    // The last position shows the final page: a total of 500 with a page of 200 scrolls up to 300.
    // A position beyond a lowered maximum is pulled back by the bar.
    bar_->setMaximum(std::max(0, total - page));
    bar_->show();
}

// --- properties ------------------------------------------------------------------------------
void TYOXListViewer::SetMultySelect(bool v)
{
    if (multySelect_ == v) return;
    multySelect_ = v;
    if (!v) ClearSelection(true);
    Invalidate();
}

void TYOXListViewer::SetCanExistNoSelectItem(bool v)
{
    canExistNoSelectItem_ = v;
    Invalidate();
}

void TYOXListViewer::SetBigScrollButton(bool v)
{
    bigScrollButton_ = v;
    // The big buttons exist only in horizontal lists, where Resize creates or removes them and
    // makes room.
    if (orientation_ == Horizontal) Resize();
}

void TYOXListViewer::SetButtonWidth(int v)
{
    if (v < 1) return;
    buttonWidth_ = v;
    if (orientation_ == Horizontal) Resize();
}

void TYOXListViewer::SetButtonImage(TCustomImageList* images)
{
    buttonImage_ = images;
    if (orientation_ == Horizontal) Resize();
}

void TYOXListViewer::SetMinInterval(int v)
{
    minInterval_ = v;
    UpdateLayout(itemWidth_, itemHeight_, true, yBetween_, v);
}

void TYOXListViewer::SetItemWidth(int v) { UpdateLayout(v, itemHeight_, true, yBetween_, xBetween_); }

void TYOXListViewer::SetItemHeight(int v)
{
    // Ignored in horizontal lists, where UpdateLayout derives the height from the client area.
    // Passing false for keepWidth lets the width follow when the aspect ratio is kept.
    if (orientation_ == Vertical) UpdateLayout(itemWidth_, v, false, yBetween_, xBetween_);
}

void TYOXListViewer::SetXBetweenItem(int v)
{
    // With automatic gaps the value may not fall below the minimum gap, as UpdateLayout keeps it
    // when there are too few items to fill a row.
    if (autoSize_ == astInterval) v = std::max(v, minInterval_);
    UpdateLayout(itemWidth_, itemHeight_, true, yBetween_, v);
}

void TYOXListViewer::SetYBetweenItem(int v) { UpdateLayout(itemWidth_, itemHeight_, true, v, xBetween_); }

void TYOXListViewer::SetAutoSize(eAutoSizeType v)
{
    autoSize_ = v;
    int x = xBetween_;
    if (v == astInterval) x = std::max(x, minInterval_);
    UpdateLayout(itemWidth_, itemHeight_, true, yBetween_, x);
}

void TYOXListViewer::SetOrientation(TYOXOrientation v)
{
    orientation_ = v;
    bar_->setOrientation(v == Vertical ? Qt::Vertical : Qt::Horizontal);
    Resize();
}

// --- layout ----------------------------------------------------------------------------------
void TYOXListViewer::UpdateLayout(int W, int H, bool keepWidth, int Y, int X)
{
    // Takes the wanted sizes and gaps and stores what fits. Cell size and scroll bar depend on
    // each other, because a bar that appears narrows the client area and so may change columns and
    // sizes. Each orientation therefore computes its cells again once the bar's state is known.
    if (destroying_) return;
    TRect cr = GetClientRect();
    const int count = ItemsCount();
    if (orientation_ == Vertical) {
        auto keepAspect = [&] {
            if (!saveAspect_) return;
            // The members still hold the old size here and serve as the ratio: going from 100x80
            // to a width of 150 gives 150 * 80 / 100 = 120. This is why they are not overwritten
            // before the end.
            if (keepWidth && itemWidth_ > 0) H = W * itemHeight_ / itemWidth_;
            else if (itemHeight_ > 0) W = H * itemWidth_ / itemHeight_;
        };
        int columns = 1;
        auto scrollRange = [&] {
            columns = W + X < 1 ? 0 : (cr.Width() - X) / (W + X);
            columns = std::max(columns, 1);
            // Rounds up to whole rows: 10 items in 3 columns give (10 + 2) / 3 = 4 rows. With H 90
            // and Y 10 the total is 10 + 4 * 100 = 410.
            const int rows = (count + columns - 1) / columns;
            const int total = Y + rows * (H + Y);
            UpdateScrollRange(total < cr.Height() || total < 1 ? 0 : total, cr.Height());
            // The bar may just have appeared or gone, so the client area is read again for the
            // steps that follow.
            cr = GetClientRect();
        };
        keepAspect();
        scrollRange();
        // Sizes are stretched only if there are enough items for a full row.
        if (count >= columns) {
            if (autoSize_ == astInterval && W > 0) {
                int n = cr.Width() / W;
                do {
                    // Spreads the spare width over the gaps, dropping a column until they reach
                    // the minimum. At a width of 430 with cells of 100 and a minimum of 10, four
                    // columns leave 30 / 5 = 6, so three are used with 130 / 4 = 32. The loop ends
                    // after n = 0 at the latest, so the divisor stays at least 1.
                    X = (cr.Width() - n * W) / (n + 1);
                    --n;
                } while (!(X >= minInterval_ || n < 0));
            } else if (autoSize_ == astWidth && columns > 0) {
                // Spreads the spare width over the cells: at 430 with 3 columns and gaps of 10,
                // each gets (430 - 40) / 3 = 130. From here on the width leads, so a kept aspect
                // ratio changes the height.
                W = (cr.Width() - (columns + 1) * X) / columns;
                keepWidth = true;
            }
        }
        keepAspect();
        scrollRange();
    } else {
        auto heights = [&] {
            // The height always fills the client area, so the value passed in is not used. It is
            // computed again below because the bar takes its share of the height.
            H = cr.Height() - 2 * Y;
            if (saveAspect_ && itemHeight_ > 0) W = H * itemWidth_ / itemHeight_;
        };
        heights();
        const int total = X + count * (X + W);
        UpdateScrollRange(cr.Width() < total && total > 0 ? total : 0, cr.Width());
        for (TspSkinButton* button : {leftButton_, rightButton_})
            if (button) button->SetEnabled(ScrollBarVisible());
        cr = GetClientRect();
        heights();
    }
    const bool sizeChanged = W != itemWidth_ || H != itemHeight_;
    itemWidth_ = W;
    itemHeight_ = H;
    xBetween_ = X;
    yBetween_ = Y;
    // Called after the new values are stored, since overrides read them to rebuild what depends on
    // the cell size.
    if (sizeChanged) ItemSizeChanged();
    Invalidate();
}

void TYOXListViewer::CreateWnd()
{
    TspSkinCustomControl::CreateWnd();
    Resize();
}

void TYOXListViewer::Resize()
{
    const int extent = Widget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The order matters: the buttons first, then the bar's place, then the layout, because
    // GetClientRect reads the bar's position. The bar is placed even while hidden, so its position
    // is right if the layout shows it.
    UpdateBigButtons();
    if (orientation_ == Vertical) bar_->setGeometry(Width() - extent, 0, extent, Height());
    else if (HasBigButtons())
        // The bar's own arrows lie under the big buttons.
        bar_->setGeometry(buttonWidth_ - extent, Height() - extent, Width() - 2 * buttonWidth_ + 2 * extent, extent);
    else bar_->setGeometry(0, Height() - extent, Width(), extent);
    UpdateLayout(itemWidth_, itemHeight_, true, yBetween_, xBetween_);
    TspSkinCustomControl::Resize();
}

void TYOXListViewer::UpdateBigButtons()
{
    if (!HasBigButtons()) {
        delete leftButton_;
        delete rightButton_;
        leftButton_ = rightButton_ = nullptr;
        // A button deleted while pressed sends no mouse-up any more, so the held state is cleared
        // here.
        held_ = Held::None;
        return;
    }
    const TYOXThumbnailBrowserData* section = SkinSection();
    for (Held side : {Held::Left, Held::Right}) {
        TspSkinButton*& button = side == Held::Left ? leftButton_ : rightButton_;
        // Existing buttons are kept, and only image, skin name, bounds and enabled state below are
        // refreshed at each call.
        if (!button) {
            button = new TspSkinButton(this, Widget());
            button->SetTabStop(false);
            button->SetCanFocused(false);
            button->SetUseSkinSize(false);
            button->SetSkinData(SkinData());
            // Holding a button scrolls through the auto-scroll timer, with held_ telling
            // AutoScrollTick the direction. The click on release adds one more step.
            button->OnMouseDown = [this, side](TControl*, TMouseButton, TShiftState, int, int) {
                held_ = side;
                timerJob_ = TimerJob::AutoScroll;
                StartTimer(kButtonRepeat);
            };
            button->OnMouseUp = [this](TControl*, TMouseButton, TShiftState, int, int) {
                StopTimer();
                held_ = Held::None;
            };
            button->OnClick = [this, side](TComponent*) { ButtonStep(side); };
            button->Show();
        }
        button->SetImageList(buttonImage_);
        button->SetImageIndex(side == Held::Left ? 0 : 1);
        std::string name = "button";
        if (section) name = side == Held::Left ? section->LeftButtonSkinDataName : section->RightButtonSkinDataName;
        button->SetSkinDataName(name);
        button->SetBounds(side == Held::Left ? 0 : Width() - buttonWidth_, 0, buttonWidth_, Height());
        button->SetEnabled(ScrollBarVisible());
    }
}

void TYOXListViewer::ButtonStep(Held side)
{
    // At least 10, and a thousandth of the content in long lists: a total of 50000 gives steps of
    // 50.
    const int step = std::max({10, 2, ScrollMaximum() / 1000});
    SetScrollPosition(ScrollPosition() + (side == Held::Left ? -step : step));
}

void TYOXListViewer::SetSkinData(TspSkinData* skinData)
{
    TspSkinCustomControl::SetSkinData(skinData);
    for (TspSkinButton* button : {leftButton_, rightButton_})
        if (button) button->SetSkinData(skinData);
}

void TYOXListViewer::ChangeSkinData()
{
    TspSkinCustomControl::ChangeSkinData();
    // Skin margins and button skins may differ, so the bar, buttons and cells are all placed anew.
    Resize();
}

// --- painting --------------------------------------------------------------------------------
void TYOXListViewer::CreateControlDefaultImage(TBitmap* bitmap)
{
    TspSkinCustomControl::CreateControlDefaultImage(bitmap);
    PaintItemsLayer(bitmap);
}

void TYOXListViewer::CreateControlSkinImage(TBitmap* bitmap)
{
    // The extra pixel guarantees a middle part at least one pixel wide.
    if (HasBigButtons() && bitmap->Width() >= 2 * buttonWidth_ + 1) {
        // The skin frames the part between the big buttons.
        TBitmap inner(bitmap->Width() - 2 * buttonWidth_, bitmap->Height(), pf32bit);
        TspSkinCustomControl::CreateControlSkinImage(&inner);
        QPainter(&bitmap->Image()).drawImage(buttonWidth_, 0, inner.Image());
    } else {
        TspSkinCustomControl::CreateControlSkinImage(bitmap);
    }
    PaintItemsLayer(bitmap);
}

// Items go onto a transparent client-sized layer laid over the control's picture at the
// client rectangle, so that nothing is drawn under the scroll bar or the big buttons.
void TYOXListViewer::PaintItemsLayer(TBitmap* bitmap)
{
    const TRect cr = GetClientRect();
    if (cr.IsEmpty()) return;
    TBitmap layer(cr.Width(), cr.Height(), pf32bit);
    layer.Image().fill(Qt::transparent);
    PaintItems(&layer);
    QPainter p(&bitmap->Image());
    p.drawImage(cr.Left, cr.Top, layer.Image());
}

void TYOXListViewer::PaintItems(TBitmap* bitmap)
{
    const TRect cr = GetClientRect();
    if (cr.IsEmpty()) return;
    TRect r = FirstCell();
    for (const auto& item : items_) {
        // Cells scrolled off before the visible part are stepped over without drawing, and the
        // walk stops at the first cell that starts beyond the control.
        if ((orientation_ == Vertical ? r.Bottom : r.Right) > 0) DrawItem(bitmap, item.get(), r);
        r = NextCell(r);
        if ((orientation_ == Vertical ? r.Top : r.Left) > (orientation_ == Vertical ? Height() : Width())) break;
    }
    // Equal corners mean that there is no band, which is how MouseUp makes it disappear.
    if (bandAnchor_ != bandCorner_ && multySelect_ && move_ == MoveState::None) {
        TColor colour = clHighlightText;
        if (SkinData()) colour = SkinData()->GetColor("cHighLightText", clHighlightText);
        QPainter p(&bitmap->Image());
        p.setRenderHint(QPainter::Antialiasing);
        // A light wash of the highlight colour keeps the band visible where the outline colour
        // matches the background.
        QColor wash = ToQColor(ColorToRGB(clHighlight));
        wash.setAlpha(32);
        p.setBrush(wash);
        p.setPen(QPen(ToQColor(ColorToRGB(colour)), 2));
        const TRect band = Normalized(bandAnchor_, bandCorner_);
        p.drawRect(QRect(band.Left, band.Top, band.Width(), band.Height()));
    }
    // Drawn last, so that the dragged picture lies above the cells.
    DrawDragImage(bitmap);
}

void TYOXListViewer::DrawItem(TBitmap* bitmap, TYOXListItem* item, TRect rect)
{
    // Set again for each item, so that a handler turning it off affects this cell only. The base
    // class paints nothing itself and leaves that to OnDrawItem or an override.
    defaultDraw_ = true;
    if (OnDrawItem) OnDrawItem(this, bitmap, item, rect, defaultDraw_);
}

void TYOXListViewer::CreateDragImage()
{
    // One cell's outline on a light wash: the items themselves are their owner's to draw.
    dragImage_ = std::make_unique<TBitmap>(std::max(itemWidth_, 1), std::max(itemHeight_, 1), pf32bit);
    QImage& image = dragImage_->Image();
    image.fill(Qt::transparent);
    QColor colour = ToQColor(ColorToRGB(clHighlight));
    QPainter p(&image);
    colour.setAlpha(150);
    p.setPen(QPen(colour, 1, Qt::DashLine));
    colour.setAlpha(40);
    p.setBrush(colour);
    // The half-pixel offset centres the one-pixel outline on whole pixels and keeps it inside the
    // image.
    p.drawRect(QRectF(0.5, 0.5, image.width() - 1, image.height() - 1));
}

void TYOXListViewer::DrawDragImage(TBitmap* bitmap)
{
    if (move_ == MoveState::None || !dragImage_) return;
    QPainter p(&bitmap->Image());
    p.drawImage(dragPos_.X, dragPos_.Y, dragImage_->Image());
    // The insertion mark appears only when a drop would change the order.
    if (move_ != MoveState::Valid) return;
    const TRect cr = GetClientRect();
    const TYOXThumbnailBrowserData* s = SkinSection();
    if (s && SkinData() && !s->ToInsertItemRect.IsEmpty()) {
        // Ended first, because DrawSkinRect paints on the same bitmap.
        p.end();
        const int w = s->ToInsertItemRect.Width();
        const TRect target(markPos_.X - w / 2, cr.Top + markPos_.Y, markPos_.X - w / 2 + w, cr.Top + markPos_.Y + itemHeight_);
        ::DrawSkinRect(SkinData()->Picture(s->PictureIndex), bitmap, target, s->ToInsertItemRect, s->TIILTPoint, s->TIIRBPoint);
        return;
    }
    p.setPen(ToQColor(ColorToRGB(clHighlight)));
    p.setBrush(ToQColor(ColorToRGB(clHighlight)));
    p.drawRect(QRect(markPos_.X, markPos_.Y, 5, itemHeight_));
}

// --- mouse -----------------------------------------------------------------------------------
void TYOXListViewer::StartTimer(int ms)
{
    timer_->SetInterval(ms);
    timer_->SetEnabled(true);
}

void TYOXListViewer::StopTimer()
{
    timer_->SetEnabled(false);
    // Clearing the job as well makes a late tick do nothing in TimerTick.
    timerJob_ = TimerJob::None;
}

void TYOXListViewer::SetCursor(int cursor)
{
    if (cursor_ == cursor) return;
    cursor_ = cursor;
    if (cursor == crListNoDrop) Widget()->setCursor(Qt::ForbiddenCursor);
    else Widget()->unsetCursor();
}

void TYOXListViewer::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (TabStop() && CanFocus()) SetFocus();
    StopTimer();
    // Read before pressedItem_ is replaced: it is the fixed end of a Shift selection.
    const int previous = pressedItem_ ? pressedItem_->Index() : -1;
    downPoint_ = TPoint{x, y};
    pressedItem_ = ItemAt(x, y);
    savedScroll_ = -1;
    const bool extend = multySelect_ && (shift.Contains(ssShift) || shift.Contains(ssCtrl));
    // Pressing an item that is already selected keeps the whole selection, so that several items
    // can be dragged together.
    if (pressedItem_ && !pressedItem_->Selected() && !extend) ClearSelection(true);
    if (pressedItem_) {
        // With item 2 pressed before and item 5 now, 2 to 5 are selected. Without an earlier item
        // the range starts at 0.
        if (multySelect_ && shift.Contains(ssShift)) SelectRange(std::max(previous, 0), pressedItem_->Index());
        else if (shift.Contains(ssCtrl)) pressedItem_->SetSelected(!pressedItem_->Selected());
        else pressedItem_->SetSelected(true);
        if (OnChangeSelection) OnChangeSelection(this);
    } else if (multySelect_) {
        // A press on empty space starts a selection band. It is kept in client coordinates so that
        // it can be compared with the cells directly.
        bandAnchor_ = bandCorner_ = ClientPoint(x, y);
        if (ScrollBarVisible()) {
            savedScroll_ = ScrollPosition();
            timerJob_ = TimerJob::AutoScroll;
            StartTimer(kAutoScrollInterval);
        }
    }
    pressed_ = button == mbLeft ? Pressed::Left : Pressed::Other;
    Invalidate();
    if (dragMode_ == dmManual && OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TYOXListViewer::MouseMove(TShiftState shift, int x, int y)
{
    const TPoint p = ClientPoint(x, y);
    if (pressed_ == Pressed::None) {
        TYOXListItem* hot = ItemAt(x, y);
        if (hot != hotItem_) {
            QToolTip::hideText();
            // The control's own hint is saved only when coming from no item, since hint_ otherwise
            // holds an item's text. It is put back when the pointer leaves the items.
            if (!hotItem_) savedHint_ = hint_;
            if (hotItem_) hotItem_->SetHot(false);
            hotItem_ = hot;
            if (hot) hot->SetHot(true);
            if (hot && hot->ShowHint() && !hot->Hint().empty()) {
                hint_ = hot->Hint();
                timerJob_ = TimerJob::Hint;
                StartTimer(kHintPause);
            } else {
                hint_ = hot ? std::string() : savedHint_;
            }
            Invalidate();
        }
    } else {
        const int dx = std::abs(x - downPoint_.X), dy = std::abs(y - downPoint_.Y);
        const bool moved = dx > kDragThreshold || dy > kDragThreshold;
        if (pressed_ == Pressed::Left && pressedItem_ && dragMode_ == dmAutomatic) {
            // In automatic mode a left drag is handed to the control's drag and drop, and items
            // are not moved inside the list.
            if (moved) BeginDrag(true);
            return;
        }
        if (move_ != MoveState::None) {
            MoveItems(p);
        } else if (canMoveItem_ && pressed_ == Pressed::Left && pressedItem_ && pressedItem_->Selected() && moved &&
                   ItemAt(x, y) && ItemAt(x, y)->Selected()) {
            const TRect cell = ItemRect(pressedItem_);
            // Remembers where in the cell the pointer took hold, so that the picture does not jump
            // under the pointer.
            grabOffset_ = TPoint{p.X - cell.Left, p.Y - cell.Top};
            dragPos_ = TPoint{cell.Left + (HasBigButtons() ? buttonWidth_ : 0), cell.Top};
            moveTarget_ = pressedItem_->Index();
            // Nothing would change yet. The following moves let MoveItems find a target and decide
            // whether it is valid.
            move_ = MoveState::NoEffect;
            CreateDragImage();
            if (ScrollBarVisible()) {
                savedScroll_ = ScrollPosition();
                timerJob_ = TimerJob::AutoScroll;
                StartTimer(kAutoScrollInterval);
            }
        } else if (!pressedItem_ && y >= 0 && y <= Height()) {
            // The first movement of a band clears the old selection unless Shift or Ctrl is held.
            // bandStarted_ stops later moves from repeating this, and also keeps MouseUp from
            // clearing what the band selected.
            if (!bandStarted_ && !shift.Contains(ssShift) && !shift.Contains(ssCtrl) &&
                (canExistNoSelectItem_ || multySelect_))
                ClearSelection(true);
            bandStarted_ = true;
            bandCorner_ = p;
            if (multySelect_ && bandCorner_ != bandAnchor_) UpdateBandSelection();
        }
        Invalidate();
    }
    if ((dragMode_ == dmManual || pressed_ == Pressed::None) && OnMouseMove) OnMouseMove(this, shift, x, y);
}

// Makes the selection match the band, so items that it leaves are deselected again. Comparing with
// the current state first limits the events to items that really change.
void TYOXListViewer::UpdateBandSelection()
{
    if (move_ != MoveState::None) return;
    const TRect band = Normalized(bandAnchor_, bandCorner_);
    bool changed = false;
    TRect r = FirstCell();
    for (const auto& item : items_) {
        if (item.get() != pressedItem_) {
            const bool inside = Intersects(r, band);
            if (inside != item->Selected()) {
                item->SetSelected(inside);
                changed = true;
            }
        }
        r = NextCell(r);
    }
    if (changed && OnChangeSelection) OnChangeSelection(this);
}

// Finds the gap nearest to the pointer and stores it as a target index and a mark position.
// Outside the client area the move has no effect, and a drop there leaves the order alone.
void TYOXListViewer::MoveItems(TPoint p)
{
    const TRect cr = GetClientRect();
    if (!TRect(0, 0, cr.Width(), cr.Height()).Contains(p)) {
        move_ = MoveState::NoEffect;
        SetCursor(crListNoDrop);
        return;
    }
    dragPos_ = TPoint{p.X - grabOffset_.X + (HasBigButtons() ? buttonWidth_ : 0), p.Y - grabOffset_.Y};
    const int W = itemWidth_, X = xBetween_, Y = yBetween_;
    int i = 0, prevMiddle = 0, markX = 0, markY = 0;
    bool stopped = false;
    TRect r = FirstCell();
    bool firstRow = true;
    for (; i < ItemsCount(); ++i) {
        // Each row takes half of the gaps around it, and the first row reaches up to the edge, so
        // no height between the rows falls through.
        const int top = firstRow ? 0 : r.Top - Y / 2;
        const int bottom = r.Bottom + Y / 2;
        const int middle = (r.Left + r.Right) / 2;
        const bool lastInRow = cr.Width() < r.Right + W + 2 * X;
        markY = r.Top;
        if (p.Y >= top && p.Y < bottom) {
            // The slot before item i runs from the middle of the previous cell to its own middle.
            // With cells at 10 to 110 and 120 to 220, x = 150 lies between 60 and 170, so the slot
            // before item 1 is chosen.
            if (p.X >= prevMiddle && p.X < middle) {
                stopped = true;
                break;
            }
            // Past the middle of a row's last cell the slot after it is meant, so the mark stays
            // at the end of this row instead of moving to the next.
            if (lastInRow && p.X >= cr.Width() - W - 2 * X) {
                markX = r.Right;
                ++i;
                stopped = true;
                break;
            }
        }
        prevMiddle = middle;
        markX = r.Right;
        const TRect next = NextCell(r);
        if (next.Top != r.Top) {
            // A new row starts with its first slot at the left edge.
            prevMiddle = 0;
            markX = 0;
            firstRow = false;
        }
        r = next;
    }
    if (!stopped && prevMiddle == 0) markX = 0;
    const TYOXListItem* first = FirstSelectedItem();
    // Taking the item out moves the later ones forward: dragging item 1 to the slot before item 4
    // puts it at index 3.
    if (first && first->Index() < i) --i;
    moveTarget_ = std::min(i, ItemsCount() - 1);

    // A contiguous selection dropped inside itself changes nothing.
    int low = -1, high = -1;
    bool contiguous = true;
    for (const auto& item : items_) {
        if (!item->Selected()) continue;
        // A gap in the indices makes the selection non-contiguous. Items 2 and 4 dropped at 3 are
        // a valid move, since they are brought together, while 2 to 4 dropped at 3 is not.
        if (low < 0) low = item->Index();
        else if (item->Index() != high + 1) contiguous = false;
        high = item->Index();
    }
    if (low >= 0 && contiguous && moveTarget_ >= low && moveTarget_ <= high) {
        move_ = MoveState::NoEffect;
        SetCursor(crListNoDrop);
    } else {
        move_ = MoveState::Valid;
        SetCursor(crListDefault);
    }
    markPos_ = TPoint{markX + cr.Left + X / 2, markY};
}

void TYOXListViewer::FinishMove()
{
    if (move_ == MoveState::Valid) {
        // Collected before anything moves. The pointers stay valid because only the owning
        // pointers change place, not the items.
        std::vector<TYOXListItem*> selected;
        for (const auto& item : items_)
            if (item->Selected()) selected.push_back(item.get());
        int target = moveTarget_;
        for (TYOXListItem* item : selected) {
            // Earlier moves shift the items: take each one's index as it stands now.
            const int from = item->Index();
            auto owned = std::move(items_[static_cast<size_t>(from)]);
            items_.erase(items_.begin() + from);
            // The item is already taken out, so the count is one lower and the upper limit means
            // appending.
            const int to = std::clamp(target, 0, ItemsCount());
            items_.insert(items_.begin() + to, std::move(owned));
            RenumberItems();
            // Keeps the moved items in order. For D and E in ABCDE with target 1, D goes to 1 and
            // the target becomes 2 for E, giving ADEBC. Items from before the target need no step:
            // B and C with target 3 give ADBCE, as each removal moves the earlier ones forward.
            if (from > target) ++target;
            if (OnMoveItem) OnMoveItem(this, from, to);
        }
    }
    SetCursor(crListDefault);
    move_ = MoveState::None;
    dragImage_.reset();
}

void TYOXListViewer::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (move_ != MoveState::None) {
        FinishMove();
    } else {
        // The item under the release becomes the start of the next Shift selection.
        pressedItem_ = ItemAt(x, y);
        // A release over empty space without a band clears the selection. In multiple selection
        // Shift or Ctrl prevents that, and in single selection it needs canExistNoSelectItem_.
        if (!pressedItem_ && (!bandStarted_ || !multySelect_) &&
            (!multySelect_ || !(shift.Contains(ssShift) || shift.Contains(ssCtrl))) &&
            (canExistNoSelectItem_ || multySelect_))
            ClearSelection(true);
    }
    StopTimer();
    pressed_ = Pressed::None;
    bandStarted_ = false;
    // Equal corners make PaintItems stop drawing the band.
    bandCorner_ = bandAnchor_;
    if (dragMode_ == dmManual && OnMouseUp) OnMouseUp(this, button, shift, x, y);
    Invalidate();
}

void TYOXListViewer::DoEndDrag(TControl* target, int x, int y)
{
    // A drop on this list resets the same press and band state as MouseUp. The base class is told
    // in either case.
    if (target == this) {
        StopTimer();
        pressed_ = Pressed::None;
        bandStarted_ = false;
        bandCorner_ = bandAnchor_;
    }
    TspSkinCustomControl::DoEndDrag(target, x, y);
}

void TYOXListViewer::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}

void TYOXListViewer::TimerTick()
{
    if (timerJob_ == TimerJob::Hint) {
        // The hint is shown once per start of the timer, whereas auto-scrolling goes on until
        // StopTimer is called.
        StopTimer();
        QToolTip::showText(QCursor::pos(), QString::fromStdString(hint_), Widget());
    } else if (timerJob_ == TimerJob::AutoScroll) {
        AutoScrollTick();
    }
}

void TYOXListViewer::AutoScrollTick()
{
    TPoint screen = ScreenToClient(CursorPos());
    // A held button acts like a pointer 10 pixels outside that end, so both kinds of scrolling
    // share the code below.
    if (held_ != Held::None) screen = TPoint{held_ == Held::Left ? -10 : Width() + 10, Height() / 2};
    const bool vertical = orientation_ == Vertical;
    const int along = vertical ? screen.Y : screen.X;
    const int extent = vertical ? Height() : Width();
    const int floorStep = std::max(2, ScrollMaximum() / 1000);
    int step = 0;
    // The farther the pointer is outside, the faster it scrolls, with a minimum for long lists: 35
    // pixels past the end with a total of 50000 gives max(35, 50) = 50. A pointer inside gives 0
    // and nothing happens.
    if (along < 0) step = -std::max(-along, floorStep);
    else if (along > extent) step = std::max(along - extent, floorStep);
    if (step == 0) return;
    const int before = ScrollPosition();
    SetScrollPosition(before + step);
    // The distance really travelled, which is shorter at the ends of the range. The anchor is
    // shifted by it so that it stays with the content where the band began.
    const int moved = ScrollPosition() - before;
    if (held_ != Held::None || move_ != MoveState::None) return;
    if (vertical) {
        bandAnchor_.Y -= moved;
        // The free corner is held at the edge being scrolled towards, so the band grows over the
        // cells that come into view.
        bandCorner_ = TPoint{screen.X, step < 0 ? 0 : Height()};
    } else {
        bandAnchor_.X -= moved;
        bandCorner_ = TPoint{step < 0 ? 0 : Width(), screen.Y};
    }
    UpdateBandSelection();
    Invalidate();
}

// --- keyboard and wheel ----------------------------------------------------------------------
bool TYOXListViewer::CNKeyDown(WORD& key, TShiftState shift)
{
    // The result tells whether the key was used. Keys start from the first selected item, or from
    // the first visible one if none is selected.
    if (Width() <= 0 || Height() <= 0) return false;
    TYOXListItem* current = FirstSelectedItem();
    if (!current) current = FirstVisibleItem();
    if (!current) return false;
    const TRect cr = GetClientRect();
    const int W = itemWidth_, H = itemHeight_, X = xBetween_, Y = yBetween_;
    const int index = current->Index();
    int d = 0;
    bool handled = true;
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT: {
        if (orientation_ != Vertical) { handled = false; break; }
        const int rows = (2 * Y + H) > 0 ? cr.Height() / (2 * Y + H) : 0;
        const int a = ScrollBarVisible() ? bar_->x() : Width();
        // Estimates a page as rows times cells per row: 4 rows with a width of 430, W 100 and X 10
        // give 4 * 430 / 120 = 14 items.
        d = (2 * X + W) > 0 ? rows * a / (2 * X + W) : 0;
        if (key == VK_PRIOR) d = -d;
        break;
    }
    case VK_HOME: d = -index; break;
    // One past the last item; the clamp below brings it back.
    case VK_END: d = ItemsCount() - index; break;
    case VK_LEFT: d = -1; break;
    case VK_RIGHT: d = 1; break;
    case VK_UP:
    case VK_DOWN:
        if (orientation_ != Vertical) { handled = false; break; }
        d = (X + W) > 0 ? cr.Width() / (X + W) : 0;
        if (key == VK_UP) d = -d;
        break;
    case 'A':
        // Leaves d at 0, so the code below does not replace the new selection with a single item.
        if (multySelect_ && shift.Contains(ssCtrl)) SelectAll();
        else handled = false;
        break;
    default: handled = false;
    }
    if (!handled) return false;
    // Limits the target to the list and turns it back into a distance. At either end this gives 0,
    // and the selection is left as it is.
    d = std::clamp(index + d, 0, ItemsCount() - 1) - index;
    if (d != 0) {
        ClearSelection(true);
        TYOXListItem* next = Items(index + d);
        next->SetSelected(true);
        MakeVisible(next);
        if (OnChangeSelection) OnChangeSelection(this);
    }
    if (OnWMChar) OnWMChar(this, key, shift);
    Invalidate();
    return true;
}

void TYOXListViewer::MouseWheelHandler(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    bool accept = true;
    // A handler can refuse the wheel by clearing the flag, and then neither this class nor the
    // base class reacts.
    if (OnMouseWheelHandler) OnMouseWheelHandler(this, accept);
    if (!accept) return;
    const int lines = wheelLines_ > 0 ? wheelLines_ : 3;
    const int delta = wheelDelta * lines;
    if (delta == 0) return;
    // Only the sign of the wheel delta counts. One call moves by as many rows, or columns in a
    // horizontal list, as there are wheel lines, 3 by default.
    const int step = (delta > 0 ? 1 : -1) * (orientation_ == Vertical ? itemHeight_ + yBetween_ : itemWidth_ + xBetween_);
    for (int i = 0; i < lines; ++i) {
        TspSkinCustomControl::MouseWheelHandler(shift, delta, mousePos);
        if (ScrollBarVisible()) SetScrollPosition(ScrollPosition() - step);
    }
}
