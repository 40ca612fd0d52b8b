/*
 * Keeps the ordered columns of a stack view and runs their header: geometry, mouse input, sorting
 * and painting. Edits change the list first and then tell the view through ColumnsChanged, while a
 * single column reports through ColumnChanged. Mouse events go to header_ with a fresh Layout(),
 * and Carry turns the request it returns into events, width changes, repaints and cursor changes.
 * Painting takes the skinned path when the skin has header cells and the plain one otherwise; both
 * share DrawHeaderCaption.
 */
#include "itemview/stack/JuvColumns.h"

#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/draw/JuvSkinPainter.h"
#include "itemview/stack/JuvStackView.h"
#include "itemview/view/JuvContainer.h"
#include "itemview/view/JuvViewHost.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Graphics.h"
#include "utils/QELUtilsStrings.h"

#include <algorithm>

JuvColumns::JuvColumns(JuvStackView* view) : view_(view)
{
    // Gives SetDragCursor(false) a cursor to restore even if no split cursor was shown before.
    if (view_ && view_->GetContainer()) savedCursor_ = view_->GetContainer()->Host()->GetCursor();
}

JuvColumns::~JuvColumns()
{
    // Owned columns go with the list; borrowed ones stay with whoever made them.
    if (AllowColumnsDestroying)
        for (JuvColumn* c : columns_) delete c;
}

int JuvColumns::Add(JuvColumn* column)
{
    if (!column) return -1;
    // The owner is set before the column is listed, so a width below the minimum is already raised
    // when the view hears of the insertion.
    column->SetOwner(this);
    columns_.push_back(column);
    JuvColumnsChangeEventDesc desc(-1, GetCount() - 1);
    ColumnsChanged(&desc);
    return GetCount() - 1;
}

void JuvColumns::Insert(int index, JuvColumn* column)
{
    if (!column || index < 0 || index > GetCount()) return;
    column->SetOwner(this);
    columns_.insert(columns_.begin() + index, column);
    JuvColumnsChangeEventDesc desc(-1, index);
    ColumnsChanged(&desc);
}

void JuvColumns::Delete(int index)
{
    if (index < 0 || index >= GetCount()) return;
    JuvColumn* c = columns_[index];
    // The column leaves the list before it is freed or let go, and the view is told last. By then
    // the old index no longer names this column.
    columns_.erase(columns_.begin() + index);
    if (AllowColumnsDestroying) delete c;
    else c->SetOwner(nullptr);
    JuvColumnsChangeEventDesc desc(index, -1);
    ColumnsChanged(&desc);
}

void JuvColumns::Clear()
{
    while (GetCount() > 0) Delete(0);
}

void JuvColumns::Move(int from, int to)
{
    if (from < 0 || from >= GetCount() || to < 0 || to >= GetCount()) return;
    JuvColumn* c = columns_[from];
    columns_.erase(columns_.begin() + from);
    // to counts in the list with the column already taken out: moving 0 to 2 in A, B, C, D gives
    // B, C, A, D.
    columns_.insert(columns_.begin() + to, c);
    JuvColumnsChangeEventDesc desc(from, to);
    ColumnsChanged(&desc);
}

int JuvColumns::IndexOf(const JuvColumn* column) const
{
    auto it = std::find(columns_.begin(), columns_.end(), column);
    return it == columns_.end() ? -1 : static_cast<int>(it - columns_.begin());
}

JuvColumn* JuvColumns::GetItem(int index) const
{
    return index < 0 || index >= GetCount() ? nullptr : columns_[index];
}

JuvColumnsLayouter JuvColumns::Layout() const
{
    JuvColumnsLayouter layout;
    layout.Cells.reserve(columns_.size());
    // Hidden columns are passed along with their flag, so that cell indices stay equal to column
    // indices. The layout is built anew on each call and so follows width, visibility and scroll
    // changes.
    for (const JuvColumn* c : columns_) layout.Cells.push_back({c->GetWidth(), c->GetVisible()});
    if (view_) layout.Origin = view_->VisibleItemsRect().Left - view_->ScrollOffsetX();
    layout.Area = headerArea_;
    return layout;
}

int JuvColumns::GetColumnPosition(int index) const
{
    return Layout().ColumnPosition(index);
}

int JuvColumns::GetVisibleWidth() const
{
    return Layout().VisibleWidth();
}

JuvColumn* JuvColumns::GetColumnAt(int x, int y) const
{
    // GetItem turns an index outside the list into null.
    return GetItem(Layout().ColumnAt(x, y));
}

bool JuvColumns::PointInHeaderArea(int x, int y) const
{
    return Layout().InArea(x, y);
}

int JuvColumns::FindFirstVisibleColumnIndex() const
{
    return FindNextVisibleColumnIndex(-1);
}

int JuvColumns::FindNextVisibleColumnIndex(int index) const
{
    // An index of -1 or less starts the search at column 0.
    for (int i = std::max(index + 1, 0); i < GetCount(); ++i)
        if (columns_[i]->GetVisible()) return i;
    return -1;
}

int JuvColumns::FindPrevVisibleColumnIndex(int index) const
{
    // An index past the end starts at the last column: with 3 columns, index 10 gives min(10, 3) -
    // 1 = 2.
    for (int i = std::min(index, GetCount()) - 1; i >= 0; --i)
        if (columns_[i]->GetVisible()) return i;
    return -1;
}

void JuvColumns::ColumnChanged(JuvEventDescription* desc)
{
    if (view_) view_->OnColumnChanged(desc);
}

void JuvColumns::ColumnsChanged(JuvEventDescription* desc)
{
    if (view_) view_->OnColumnsChanged(desc);
}

void JuvColumns::SetCapture()
{
    if (view_) view_->SetCapture(this);
}

void JuvColumns::ReleaseCapture()
{
    // The capture is given up only if this list holds it, so one taken by another owner stays.
    if (view_ && view_->CaptureOwner() == this) view_->ReleaseCapture();
}

void JuvColumns::Repaint()
{
    if (view_) view_->Invalidate();
}

// Carries out a request from header_ in a fixed order: click, repaint, tracking, cursor. Parts
// that ask for nothing are skipped, so one request can combine several of them.
void JuvColumns::Carry(const JuvHeaderRequest& r)
{
    if (r.Click != -1 && OnClick) OnClick(view_, r.Click);
    if (r.Repaint) Repaint();
    switch (r.Track) {
    case JuvHeaderRequest::tkBegin:
        if (OnColumnTrack) OnColumnTrack(view_, r.Column, r.Width, tsTrackBegin);
        break;
    case JuvHeaderRequest::tkMove:
        // SetWidth raises the width to the minimum and reports it to the view. The move event
        // carries the width asked for, the end event the width the column really has.
        columns_[r.Column]->SetWidth(r.Width);
        if (OnColumnTrack) OnColumnTrack(view_, r.Column, r.Width, tsTrackMove);
        break;
    case JuvHeaderRequest::tkEnd:
        // The viewport is updated before the handler runs, so the handler meets the final state of
        // the drag.
        view_->UpdateViewportParams();
        if (OnColumnTrack) OnColumnTrack(view_, r.Column, columns_[r.Column]->GetWidth(), tsTrackEnd);
        break;
    case JuvHeaderRequest::tkNone:
        break;
    }
    if (r.Cursor != JuvHeaderRequest::ccKeep) SetDragCursor(r.Cursor == JuvHeaderRequest::ccSplit);
}

void JuvColumns::MouseDown(TMouseButton button, TShiftState, int x, int y)
{
    SetCapture();
    Carry(header_.Press(button, {x, y}, Layout()));
}

void JuvColumns::MouseMove(TShiftState, int x, int y)
{
    // The last argument is false while anyone holds the capture, this list included, which takes
    // it in MouseDown.
    Carry(header_.Move({x, y}, Layout(), DeviderInterval, minColumnWidth_, AllowColumnResize && !view_->CaptureOwner()));
}

void JuvColumns::MouseUp(TMouseButton, TShiftState, int x, int y)
{
    // The release is carried out first, so click and track handlers run before the capture is
    // given up.
    Carry(header_.Release({x, y}, Layout()));
    ReleaseCapture();
}

void JuvColumns::MouseLeave()
{
    Carry(header_.Leave());
}

std::string JuvColumns::GetHintText(int x, int y) const
{
    JuvColumn* c = GetColumnAt(x, y);
    return c ? c->Hint : std::string();
}

void JuvColumns::DoShowHint(int x, int y)
{
    std::string text = GetHintText(x, y);
    // Text of blanks alone ends up empty: the first erase removes everything, and in the second
    // npos + 1 wraps to 0, which is valid on an empty string.
    text.erase(0, text.find_first_not_of(" \t\r\n"));
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    if (!text.empty()) view_->ShowHint(x, y, text);
}

void JuvColumns::SetDragCursor(bool on)
{
    if (!view_ || !view_->GetContainer()) return;
    JuvViewHost* host = view_->GetContainer()->Host();
    if (on) {
        // Saved at each switch to the split cursor, so that a cursor changed since the last drag
        // comes back.
        savedCursor_ = host->GetCursor();
        host->SetCursor(crHSplit);
    } else {
        host->SetCursor(savedCursor_);
    }
}

void JuvColumns::SetForwardSort(bool forward)
{
    if (forward == forwardSort_ || sortedColumn_ < 0) return;
    bool accept = true;
    if (view_ && view_->OnSortColumn) {
        // With a handler the change needs consent: one that leaves accept untouched refuses it.
        // Without a handler it goes through. The handler runs while forwardSort_ still has the old
        // direction.
        accept = false;
        view_->OnSortColumn(view_, sortedColumn_, accept);
    }
    if (!accept) return;
    forwardSort_ = forward;
    ColumnsChanged(nullptr);
}

void JuvColumns::SetSortedColumn(int index)
{
    if (index == sortedColumn_ || index >= GetCount()) return;
    // Any negative index clears the sort, which repaints without calling the handler.
    sortedColumn_ = index < 0 ? -1 : index;
    if (sortedColumn_ < 0) {
        Repaint();
        return;
    }
    // A newly chosen column starts in forward order, set before the handler runs so that it sees
    // the new state.
    forwardSort_ = true;
    bool accept = true;
    if (view_ && view_->OnSortColumn) view_->OnSortColumn(view_, sortedColumn_, accept);
    Repaint();
}

void JuvColumns::SetMinColumnWidth(int width)
{
    if (width == minColumnWidth_ || width < 1) return;
    minColumnWidth_ = width;
    // Only narrower columns change: a minimum raised to 60 turns widths 50 and 80 into 60 and 80.
    // Lowering it leaves the widths as they are.
    for (JuvColumn* c : columns_)
        if (c->GetWidth() < width) c->SetWidth(width);
    Repaint();
}

void JuvColumns::DrawHeader(JuvDrawDescriptor* desc)
{
    if (!desc || !desc->GetBitmap()) return;
    if (SkinHasHeader()) DrawHeaderSkinned(desc);
    else DrawHeaderPlain(desc);
}

bool JuvColumns::SkinHasHeader() const
{
    if (!view_ || !view_->GetSkinData() || view_->GetSkinDataName().empty()) return false;
    // A skin without header cells would leave the captions over the rows: such a header is plain.
    JuvSkinPainter probe;
    probe.SetSkinData(view_->GetSkinData());
    probe.SetSkinDataName(view_->GetSkinDataName());
    for (const char* place : {"L", "C"}) {
        // Looks up the cells under the prefix of state 0; one that is not empty is enough.
        probe.SetRectName(HeaderSkinPrefix(0) + place);
        if (!probe.GetSkinRect().IsEmpty()) return true;
    }
    return false;
}

// Joins global prefix, view prefix, header prefix and state with dots, the state last, so that a
// caller can append a cell name such as "L".
std::string JuvColumns::HeaderSkinPrefix(JuvStateFlags state) const
{
    const std::string skinPrefix = view_ ? view_->GetSkinPrefix() : std::string("Default");
    return std::string(JuvView::GlobalSkinPrefix) + "." + skinPrefix + "." + JuvStackView::ColumnHeaderSkinPrefix + "." +
           JuvStateToNamePrefix(state);
}

void JuvColumns::DrawHeaderSkinned(JuvDrawDescriptor* desc)
{
    const bool enabled = !view_->GetContainer() || view_->GetContainer()->Host()->IsEnabled();
    painter_.BeginLayout("", desc);
    painter_.BeginRowAbs(0);
    // The first cell also covers the margin left of the rows, so that cells line up with them.
    int margin = view_->VisibleItemsRect().Left;
    for (int i = 0; i < GetCount(); ++i) {
        JuvColumn* c = columns_[i];
        if (!c->GetVisible()) continue;
        JuvStateFlags state = jsDisabled;
        if (enabled) {
            const bool hot = i == GetHotColumn();
            // The pressed look needs the column to be both hot and pressed, so it goes away while
            // the mouse is off the pressed column.
            state = hot && i == GetPressedColumn() ? jsActivated | jsPressed : hot ? jsActivated : 0;
        }
        painter_.ChangePrefix(HeaderSkinPrefix(state));
        const bool painted = painter_.SplitAbs(c->GetWidth() + margin);
        // Cleared after the first visible column, painted or not: margin 4 and widths 50 and 70
        // give cells of 54 and 70.
        margin = 0;
        if (!painted) continue;
        if (!c->GetCaption().empty()) {
            desc->PushState();
            // A skin cell without a client area gives the caption the whole cell. The change of
            // the draw rectangle is undone by PopState.
            desc->GetDrawRect() = painter_.LastClientRect.IsEmpty() ? painter_.LastCellRect : painter_.LastClientRect;
            DrawHeaderCaption(desc, i);
            desc->PopState();
        }
    }
    // Sets the prefix back, so that the end of the row does not take the hot or pressed state of
    // the last column.
    painter_.ChangePrefix(HeaderSkinPrefix(enabled ? 0 : jsDisabled));
    painter_.EndRow();
    painter_.EndLayout();
}

void JuvColumns::DrawHeaderPlain(JuvDrawDescriptor* desc)
{
    const TRect r = desc->GetDrawRect();
    TCanvas* canvas = desc->GetBitmap()->Canvas();
    canvas->Pen()->Color = clBlack;
    int x = 0;
    for (int i = 0; i < GetCount(); ++i) {
        JuvColumn* c = columns_[i];
        if (!c->GetVisible()) continue;
        const TRect cell(r.Left + x, r.Top, r.Left + x + c->GetWidth(), r.Bottom);
        // Advanced before the clipping test, because columns outside the header area still take up
        // their width.
        x += c->GetWidth();
        if (cell.Left >= headerArea_.Right || cell.Right <= headerArea_.Left) continue;
        canvas->Brush()->Style = bsSolid;
        canvas->Brush()->Color = i == GetPressedColumn() ? clWhite : clSilver;
        // The extra pixel puts the right border on the left border of the next cell, so that a
        // single line parts them.
        canvas->Rectangle(cell.Left, cell.Top, cell.Right + 1, cell.Bottom);
        if (!c->GetCaption().empty()) {
            desc->PushState();
            desc->GetDrawRect() = cell;
            DrawHeaderCaption(desc, i);
            desc->PopState();
        }
    }
    // Fills what is left of the header area behind the last visible column.
    if (r.Left + x < headerArea_.Right) {
        canvas->Brush()->Style = bsSolid;
        canvas->Brush()->Color = clSilver;
        canvas->Rectangle(r.Left + x, r.Top, headerArea_.Right, r.Bottom);
    }
}

void JuvColumns::DrawHeaderCaption(JuvDrawDescriptor* desc, int index)
{
    JuvColumn* c = GetItem(index);
    if (!c || !desc || !desc->GetBitmap()) return;
    const TRect r = desc->GetDrawRect();
    TCanvas* canvas = desc->GetBitmap()->Canvas();
    // A clear brush keeps the text from painting over the cell's background.
    canvas->Brush()->Style = bsClear;
    canvas->Font()->SetColor(clBlack);
    std::string text = c->GetCaption();
    // Centred captions ignore the margin, here and in the clipping width below.
    const int m = c->GetAlignment() == taCenter ? 0 : c->GetMargin();
    int tw = canvas->TextWidth(text);
    if (r.Width() < tw + m) {
        text = QELUTILS::ClipString(text, canvas, r.Width() - m);
        // Measured again, since the positions below depend on the width of the clipped text.
        tw = canvas->TextWidth(text);
    }
    const int y = r.Top + (r.Height() - canvas->TextHeight(text)) / 2;
    // In a cell with left 100 and width 80, a 30 wide text with margin 4 starts at 104 when left
    // aligned, at 100 + 80 - 4 - 30 = 146 when right aligned and at 100 + 50 / 2 = 125 when
    // centred.
    int x = r.Left + m;
    if (c->GetAlignment() == taRightJustify) x = r.Left + r.Width() - m - tw;
    else if (c->GetAlignment() == taCenter) x = r.Left + (r.Width() - tw) / 2;
    canvas->TextRect(r, x, y, text);
}
