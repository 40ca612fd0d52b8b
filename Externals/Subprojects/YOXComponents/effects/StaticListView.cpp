/*
 * Holds rows, lays them out as a grid of icons or as lines, and paints and scrolls them. Rows are
 * stored in items_ or, in owner-data mode, merely counted, with item objects made on first use and
 * kept in fetched_. Positions follow from CellSize and topOffset_, which ItemBounds, GetItemAt and
 * the scroll bar share, so that drawing and hit-testing agree. Adding or removing rows ends in
 * Changed, which refreshes the bar and repaints, or leaves that to EndUpdate while an update is
 * open.
 */
#include "Externals/Subprojects/YOXComponents/effects/StaticListView.h"

#include "platform/vcl/Colors.h"
#include "platform/vcl/StringList.h"
#include "utils/QELUtilsStrings.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kMargin = 4;

// A dotted frame round the rectangle, as keyboard focus is shown.
void DrawFocusRect(TCanvas* canvas, const TRect& r)
{
    canvas->Paint([&](QPainter& p) {
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // One less each way, because an outline drawn with a one-pixel pen covers a pixel more
        // than the size given.
        p.drawRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
    });
}

TRect Inflated(const TRect& r, int d) { return TRect(r.Left - d, r.Top - d, r.Right + d, r.Bottom + d); }

}  // namespace

// An item without a row and a list without a selection both hold -1; the last test keeps them from
// matching.
bool TStaticListItem::Selected() const { return owner_ && owner_->SelectedIndex() == index_ && index_ >= 0; }

bool TStaticListItem::Focused() const { return owner_ && owner_->FocusedIndex() == index_ && index_ >= 0; }

void TStaticListItem::DrawIcon(TCanvas* canvas, const TRect& rect)
{
    if (!owner_) return;
    TCustomImageList* images = owner_->ViewStyle() == vsIcon ? owner_->LargeImages() : owner_->SmallImages();
    if (images && ImageIndex >= 0 && ImageIndex < images->Count())
        images->Draw(canvas, rect.Left, rect.Top, ImageIndex, true);
}

void DrawImageCentred(TCanvas* canvas, const TCustomImageList* images, int index, const TRect& rect)
{
    if (!images || index < 0 || index >= images->Count()) return;
    // In a rectangle from 0 to 96, a picture 32 wide starts at (0 + 96 - 32) / 2 = 32.
    images->Draw(canvas, (rect.Left + rect.Right - images->Width()) / 2, (rect.Top + rect.Bottom - images->Height()) / 2,
                 index, true);
}

// Tells whether the view is one of lines, not whether a picture was drawn: callers stop on true
// even if there are no small images. Every row shows picture 0.
bool DrawRowSmallImage(TStaticListView* list, TCanvas* canvas, const TRect& rect)
{
    if (list->ViewStyle() == vsIcon) return false;
    if (list->SmallImages() && list->SmallImages()->Count() > 0) list->SmallImages()->Draw(canvas, rect.Left, rect.Top, 0, true);
    return true;
}

TStaticListView::TStaticListView(TComponent* owner, QWidget* parent) : TCustomControl(owner, parent)
{
    SetColor(clWindow);
    Widget()->setFocusPolicy(Qt::StrongFocus);
    largeLink_.OnChange = [this](TChangeLink*) { LargeImagesChange(); Invalidate(); };
    // The image list is going away: forgetting it keeps layout, painting and the destructor from
    // using a dead pointer.
    largeLink_.OnFree = [this](TChangeLink*) { largeImages_ = nullptr; };
    smallLink_.OnChange = [this](TChangeLink*) { SmallImagesChange(); Invalidate(); };
    smallLink_.OnFree = [this](TChangeLink*) { smallImages_ = nullptr; };
    bar_ = new QScrollBar(Qt::Vertical, Widget());
    bar_->hide();
    QObject::connect(bar_, &QScrollBar::valueChanged, Widget(), [this](int value) {
        // UpdateScrollBar sets range and value itself; only a move that comes from the bar may
        // change the offset here.
        if (syncingBar_) return;
        topOffset_ = value;
        Invalidate();
    });
}

TStaticListView::~TStaticListView()
{
    // The links are members of this list, so image lists that outlive it must not keep them
    // registered.
    if (largeImages_) largeImages_->UnRegisterChanges(&largeLink_);
    if (smallImages_) smallImages_->UnRegisterChanges(&smallLink_);
}

int TStaticListView::GetCount() const { return ownerData_ ? ownerCount_ : static_cast<int>(items_.size()); }

// Gives the item only if it already exists; GetItem is the call that creates one in owner-data
// mode.
TStaticListItem* TStaticListView::CachedItem(int index) const
{
    if (!ownerData_) return index >= 0 && index < int(items_.size()) ? items_[index].get() : nullptr;
    auto it = fetched_.find(index);
    return it == fetched_.end() ? nullptr : it->second.get();
}

TStaticListItem* TStaticListView::GetItem(int index)
{
    if (index < 0 || index >= GetCount()) return nullptr;
    // Stored rows always end here, so the creation below serves owner-data mode alone.
    if (TStaticListItem* item = CachedItem(index)) return item;
    std::unique_ptr<TStaticListItem> item = CreateListItem();
    item->index_ = index;
    TStaticListItem* raw = item.get();
    // Stored before the fetch, with its index set, so that OwnerDataFetch knows the row and asking
    // for the same row meanwhile finds this item instead of fetching again.
    fetched_[index] = std::move(item);
    OwnerDataFetch(raw);
    return raw;
}

TStaticListItem* TStaticListView::AddItem()
{
    // Owner-data rows exist only as a count, so there is nothing to add to and the result is null.
    if (ownerData_) return nullptr;
    items_.push_back(CreateListItem());
    items_.back()->index_ = int(items_.size()) - 1;
    Changed();
    return items_.back().get();
}

void TStaticListView::Delete(int index)
{
    if (ownerData_ || index < 0 || index >= int(items_.size())) return;
    items_.erase(items_.begin() + index);
    RenumberFrom(index);
    // Selection and focus follow their items: with row 5 selected, deleting row 2 leaves row 4
    // selected, and deleting row 5 leaves none.
    if (selected_ == index) selected_ = -1;
    else if (selected_ > index) --selected_;
    if (focused_ == index) focused_ = -1;
    else if (focused_ > index) --focused_;
    Changed();
}

void TStaticListView::Clear()
{
    // Comes before the items are destroyed, so that a derived list can first let go of what it
    // keeps by row.
    ItemsReset();
    items_.clear();
    fetched_.clear();
    ownerCount_ = 0;
    selected_ = focused_ = -1;
    topOffset_ = 0;
    Changed();
}

void TStaticListView::BeginUpdate() { ++updateCount_; }

void TStaticListView::EndUpdate()
{
    // Updates nest, and only the outermost end refreshes. An end without a beginning is ignored,
    // so the count cannot go below zero.
    if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TStaticListView::SetOwnerData(bool value)
{
    if (ownerData_ == value) return;
    // Clears while the old mode still holds, so no rows, selection or offset carry over into the
    // new one.
    Clear();
    ownerData_ = value;
}

void TStaticListView::SetItemsCount(int count)
{
    if (!ownerData_) return;
    ItemsReset();
    // Fetched items go even when the count stays the same, so setting it again makes every row
    // fetch anew. Selection and focus survive if they are still in range.
    fetched_.clear();
    ownerCount_ = std::max(0, count);
    if (selected_ >= ownerCount_) selected_ = -1;
    if (focused_ >= ownerCount_) focused_ = -1;
    Changed();
}

void TStaticListView::SetSelectedIndex(int index)
{
    // Any index outside the rows means no selection. Focus is kept apart and does not move with
    // it.
    selected_ = index >= 0 && index < GetCount() ? index : -1;
    Invalidate();
}

void TStaticListView::SetFocusedIndex(int index)
{
    focused_ = index >= 0 && index < GetCount() ? index : -1;
    Invalidate();
}

void TStaticListView::SetViewStyle(TViewStyle style)
{
    if (viewStyle_ == style) return;
    viewStyle_ = style;
    Invalidate();
}

void TStaticListView::SetShowCaption(bool value)
{
    showCaption_ = value;
    Invalidate();
}

void TStaticListView::SetIconBorder(bool value)
{
    if (iconBorder_ == value) return;
    iconBorder_ = value;
    Invalidate();
}

void TStaticListView::SetHideSelection(bool value)
{
    hideSelection_ = value;
    Invalidate();
}

void TStaticListView::SetRowSelect(bool value)
{
    rowSelect_ = value;
    Invalidate();
}

void TStaticListView::LinkImages(TCustomImageList*& field, TCustomImageList* images, TChangeLink& link)
{
    // The same link serves the old and the new list, so it is taken off one before it is put on
    // the other.
    if (field) field->UnRegisterChanges(&link);
    field = images;
    if (field) field->RegisterChanges(&link);
}

void TStaticListView::SetLargeImages(TCustomImageList* images)
{
    if (images == largeImages_) return;
    LinkImages(largeImages_, images, largeLink_);
    LargeImagesChange();
    Invalidate();
}

void TStaticListView::SetSmallImages(TCustomImageList* images)
{
    if (images == smallImages_) return;
    LinkImages(smallImages_, images, smallLink_);
    SmallImagesChange();
    Invalidate();
}

bool TStaticListView::HasFocus() const { return Focused(); }

std::unique_ptr<TStaticListItem> TStaticListView::CreateListItem() { return std::make_unique<TStaticListItem>(this); }

bool TStaticListView::OwnerDataFetch(TStaticListItem*) { return true; }

void TStaticListView::Changed()
{
    if (updateCount_ > 0) return;
    UpdateScrollBar();
    Invalidate();
}

void TStaticListView::RenumberFrom(int index)
{
    // Items carry their own index for selection tests and drawing, so every row from the gap on
    // has to be told its new place.
    for (int i = index; i < int(items_.size()); ++i) items_[i]->index_ = i;
}

TStaticListView::Cell TStaticListView::CellSize() const
{
    TCanvas measure;
    const int text = measure.TextHeight("Height");
    if (viewStyle_ == vsIcon) {
        const int iw = largeImages_ ? largeImages_->Width() : 32, ih = largeImages_ ? largeImages_->Height() : 32;
        // With pictures 48 wide the cell is max(48, 64) + 12 = 76 wide, and a width of 400 gives 5
        // columns.
        const int w = std::max(iw, 64) + 3 * kMargin;
        // Captions get room for two lines: with pictures 48 high and text of 13, 48 + 8 + 30 = 86.
        const int h = ih + 2 * kMargin + (showCaption_ ? 2 * text + kMargin : 0);
        // At least one column, however narrow the control, since other methods divide by this
        // number.
        return {w, h, std::max(1, RowsWidth() / w)};
    }
    const int ih = smallImages_ ? smallImages_->Height() : 16;
    return {RowsWidth(), std::max(ih, text) + kMargin, 1};
}

int TStaticListView::RowsWidth() const
{
    // isHidden reports the bar's own state even before the list is on screen, when isVisible would
    // be false for every child.
    return bar_ && !bar_->isHidden() ? std::max(0, Width() - bar_->width()) : Width();
}

int TStaticListView::MaxTopOffset() const
{
    const Cell c = CellSize();
    // Rounds up, so that a part-filled last row counts: 10 items in 4 columns make 13 / 4 = 3
    // rows.
    const int rows = (GetCount() + c.columns - 1) / c.columns;
    return std::max(0, rows * c.height - Height());
}

void TStaticListView::UpdateScrollBar()
{
    if (!bar_) return;
    const int extent = Widget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    bar_->setGeometry(Width() - extent, 0, extent, Height());
    // Decide with the bar's room taken first: rows that fit only beside no bar still need none.
    bar_->setVisible(false);
    if (MaxTopOffset() > 0) bar_->setVisible(true);
    // Measured again after the bar is shown: it narrows the rows, which can cost a column and make
    // the content taller.
    const Cell c = CellSize();
    // Setting range and value can emit valueChanged; the flag keeps the handler from taking that
    // for scrolling.
    syncingBar_ = true;
    bar_->setRange(0, MaxTopOffset());
    bar_->setPageStep(std::max(1, Height()));
    bar_->setSingleStep(std::max(1, c.height));
    // After rows have gone or the control has grown, the old offset may lie past the end.
    topOffset_ = std::min(topOffset_, bar_->maximum());
    bar_->setValue(topOffset_);
    syncingBar_ = false;
}

void TStaticListView::Resize()
{
    UpdateScrollBar();
    TCustomControl::Resize();
}

TRect TStaticListView::ItemBounds(int index) const
{
    if (index < 0 || index >= GetCount()) return {};
    const Cell c = CellSize();
    // With 3 columns, cells of 76 by 86 and an offset of 50, index 7 lands at x = 1 * 76 = 76 and
    // y = 2 * 86 - 50 = 122.
    const int x = (index % c.columns) * c.width, y = (index / c.columns) * c.height - topOffset_;
    return TRect(x, y, x + c.width, y + c.height);
}

TRect TStaticListView::ItemIconRect(int index) const
{
    const TRect b = ItemBounds(index);
    // An index out of range has empty bounds, which are passed on as they are.
    if (b.IsEmpty()) return b;
    if (viewStyle_ == vsIcon) {
        const int ih = largeImages_ ? largeImages_->Height() : 32;
        // Spans the cell's width less the margins; CustomDrawItem narrows it to the picture.
        return TRect(b.Left + kMargin, b.Top + kMargin, b.Right - kMargin, b.Top + kMargin + ih);
    }
    const int iw = smallImages_ ? smallImages_->Width() : 16;
    return TRect(b.Left + 2, b.Top, b.Left + 2 + iw, b.Bottom);
}

TRect TStaticListView::ItemLabelRect(int index) const
{
    const TRect b = ItemBounds(index), icon = ItemIconRect(index);
    if (b.IsEmpty()) return b;
    if (viewStyle_ == vsIcon) return TRect(b.Left + 2, icon.Bottom + kMargin, b.Right - 2, b.Bottom - 2);
    return TRect(icon.Right, b.Top, b.Right, b.Bottom);
}

int TStaticListView::GetItemAt(int x, int y) const
{
    const Cell c = CellSize();
    // The strip right of the last full column belongs to no item; without this test a click there
    // would hit the next row.
    if (x < 0 || y < 0 || x >= c.columns * c.width) return -1;
    // The inverse of ItemBounds: with 3 columns, cells of 76 by 86 and an offset of 50, the point
    // (80, 100) is row 1, column 1, index 4.
    const int row = (y + topOffset_) / c.height, col = x / c.width;
    const int index = row * c.columns + col;
    return index < GetCount() ? index : -1;
}

void TStaticListView::UpdateItem(int index)
{
    // One off-screen buffer paints the whole control, so a row repaints with it.
    if (index >= 0 && index < GetCount()) Invalidate();
}

void TStaticListView::SetTopOffset(int pixels)
{
    topOffset_ = std::clamp(pixels, 0, MaxTopOffset());
    // The bar takes the new offset without its handler running, so the repaint is asked for
    // separately.
    UpdateScrollBar();
    Invalidate();
}

TColor TStaticListView::SelectionColor() const { return HasFocus() ? clHighlight : clBtnShadow; }

bool TStaticListView::CustomDrawItem(TStaticListItem* item)
{
    if (!item) return true;
    const int index = item->Index();
    const TRect bounds = ItemBounds(index);
    if (bounds.Bottom < -20) return false;
    if (OnCustomDrawItem) {
        bool defaultDraw = true;
        OnCustomDrawItem(this, item, defaultDraw);
        // When the handler turns default drawing off, none of the drawing below takes place for
        // this item.
        if (!defaultDraw) return false;
    }
    TCanvas* canvas = Canvas();
    TRect icon = ItemIconRect(index);
    const TRect label = ItemLabelRect(index);
    canvas->FillRect(bounds);

    const bool focused = HasFocus();
    // With hideSelection_ set, the selection shows only while the list has focus; otherwise it
    // stays visible in the colour SelectionColor gives without focus.
    const bool drawnSelected = item->Selected() && !(hideSelection_ && !focused);
    if (drawnSelected) {
        canvas->Brush()->Color = SelectionColor();
        canvas->Font()->SetColor(clHighlightText);
    } else {
        canvas->Font()->SetColor(clWindowText);
    }

    if (viewStyle_ == vsIcon) {
        if (largeImages_) {
            const int w = largeImages_->Width(), h = largeImages_->Height();
            // Centres a box of the picture's size: from 4 to 72 with a width of 48, it runs from
            // 14 to 62.
            icon = TRect((icon.Left + icon.Right - w) / 2, (icon.Top + icon.Bottom - h) / 2, (icon.Left + icon.Right + w) / 2,
                         (icon.Top + icon.Bottom + h) / 2);
        }
        if (drawnSelected) {
            // The fill reaches 2 pixels past the picture and its inside is painted over below, so
            // a selected icon has a coloured frame and keeps its own background.
            canvas->FillRect(Inflated(icon, 2));
        } else if (iconBorder_) {
            canvas->Brush()->Color = clHighlight;
            canvas->FrameRect(Inflated(icon, 1));
        }
        canvas->Brush()->Color = Color();
        canvas->FillRect(icon);
        item->DrawIcon(canvas, icon);
        if (showCaption_) {
            if (drawnSelected) {
                canvas->Brush()->Color = SelectionColor();
                canvas->FillRect(label);
            }
            // Whole lines that fit: a label 28 high with text of 13 takes 2. The lower bound of 1
            // prevents a division by zero.
            const int lines = label.Height() / std::max(1, canvas->TextHeight("Height"));
            std::string text;
            if (lines < 2) {
                text = QELUTILS::ClipString(item->Caption, canvas, label.Width());
            } else {
                TStringList list;
                QELUTILS::ClipString(&list, item->Caption, canvas, label.Width(), lines);
                for (int i = 0; i < list.Count(); ++i) text += (i ? "\n" : "") + list[i];
            }
            // A clear brush lets the text leave the highlight behind it intact. It has to be solid
            // again afterwards, because Paint resets only the colour between items.
            canvas->Brush()->Style = bsClear;
            TRect r = label;
            canvas->DrawText(text, r, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
            canvas->Brush()->Style = bsSolid;
            if (item->Focused() && focused) DrawFocusRect(canvas, label);
        }
    } else if ((viewStyle_ == vsList || viewStyle_ == vsReport) && bounds.Right >= icon.Right) {
        item->DrawIcon(canvas, icon);
        if (showCaption_) {
            // The highlight starts 2 pixels left of the text, so that the caption does not touch
            // its edge.
            TRect highlight(label.Left + 2, label.Top, label.Right, label.Bottom);
            TRect textRect(label.Left + 4, label.Top, label.Right - 2, label.Bottom);
            const std::string caption = QELUTILS::ClipString(item->Caption, canvas, textRect.Width());
            const int captionWidth = canvas->TextWidth(caption);
            // The highlight hugs the caption unless a report selects whole rows or the text fills
            // its room: with text starting at 22 and 50 wide, it ends at 22 + 50 + 2 = 74.
            if (!(viewStyle_ == vsReport && rowSelect_) && captionWidth < textRect.Width())
                highlight.Right = textRect.Left + captionWidth + 2;
            // In a control too narrow for any caption, only the icon is drawn.
            if (!highlight.IsEmpty()) {
                if (drawnSelected) {
                    canvas->Brush()->Color = SelectionColor();
                    canvas->FillRect(highlight);
                }
                canvas->Brush()->Style = bsClear;
                canvas->DrawText(caption, textRect, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX);
                canvas->Brush()->Style = bsSolid;
                if (item->Focused() && focused) DrawFocusRect(canvas, highlight);
            }
        }
    }
    return false;
}

void TStaticListView::Paint()
{
    TCanvas* canvas = Canvas();
    canvas->Brush()->Style = bsSolid;
    canvas->Brush()->Color = Color();
    canvas->FillRect(ClientRect());
    canvas->Font()->Assign(*Font());
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        const TRect b = ItemBounds(i);
        // Items run downwards, so the first one below the view ends the loop.
        if (b.Top >= Height()) break;
        // Skipped before GetItem is called, so an owner-data list fetches only the rows that come
        // into view.
        if (b.Bottom < 0) continue;
        // The item before may have left the brush in the selection colour, and CustomDrawItem
        // clears its cell with whatever is set.
        canvas->Brush()->Color = Color();
        CustomDrawItem(GetItem(i));
    }
}

void TStaticListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    const int index = GetItemAt(x, y);
    // A press on empty space keeps the selection and focus as they were; on an item, any button
    // selects it.
    if (index >= 0) {
        selected_ = focused_ = index;
        Invalidate();
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

bool TStaticListView::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    // A wheel notch is 120 and moves one cell: with cells 20 high, a delta of 240 at offset 100
    // goes to 60. SetTopOffset keeps the result in range.
    SetTopOffset(topOffset_ - wheelDelta / 120 * CellSize().height);
    // The base is called for its effects, but the wheel is reported as handled whatever it
    // returns.
    return TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos) || true;
}
