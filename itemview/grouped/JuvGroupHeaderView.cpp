#include "itemview/grouped/JuvGroupHeaderView.h"

#include "itemview/grouped/JuvGroupedView.h"
#include "itemview/draw/JuvRects.h"
#include "itemview/view/JuvContainer.h"
#include "itemview/view/JuvTrim.h"
#include "itemview/view/JuvViewHost.h"

JuvGroupHeaderView::JuvGroupHeaderView(TComponent* owner) : TComponent(owner), layouts_(this) {}

JuvGroupHeaderView::~JuvGroupHeaderView()
{
    SetView(nullptr);
}

bool JuvGroupHeaderView::GroupHitTest(int x, int y, JuvGroup*, const TRect& rect)
{
    return JuvPointInRect(rect, {x, y});
}

int JuvGroupHeaderView::GetCursorAt(int x, int y, bool& handled)
{
    handled = false;
    if (!view_) return 0;
    if (layouts_.GetCount() > 0) {
        const int cursor = layouts_.GetCursorAt(x, y, handled);
        if (handled) return cursor;
    }
    TRect rect;
    if (view_->GetGroupAt(x, y, true, rect)) {
        handled = true;
        return cursor_;
    }
    return 0;
}

void JuvGroupHeaderView::SetView(JuvGroupedView* view)
{
    if (view == view_) return;
    JuvGroupedView* old = view_;
    view_ = nullptr;
    if (old) old->SetGroupHeaderView(nullptr);
    view_ = view;
    if (view_) view_->SetGroupHeaderView(this);
}

void JuvGroupHeaderView::SetSkinData(TspSkinData* skinData)
{
    skinData_ = skinData;
    layouts_.SetSkinData(skinData);
    ChangeSkinData();
}

void JuvGroupHeaderView::SetSkinDataName(const std::string& name)
{
    skinDataName_ = name;
    layouts_.SetSkinDataName(name);
    ChangeSkinData();
}

void JuvGroupHeaderView::ChangeSkinData()
{
    layouts_.ChangeSkinData();
}

void JuvGroupHeaderView::SetSkinPrefix(const std::string& prefix)
{
    if (JuvTrimmed(prefix).empty() || prefix == skinPrefix_) return;
    skinPrefix_ = prefix;
    Invalidate(nullptr);
}

void JuvGroupHeaderView::RecheckCursor()
{
    if (!view_ || !view_->GetContainer() || view_->CaptureOwner()) return;
    const TPoint at = view_->GetContainer()->Host()->MousePos();
    view_->CheckCursorPointer(at.X, at.Y);
}

void JuvGroupHeaderView::SetCursor(int cursor)
{
    if (cursor == cursor_) return;
    cursor_ = cursor;
    RecheckCursor();
}

void JuvGroupHeaderView::SetFocused()
{
    if (view_) view_->SetFocused(this);
}

void JuvGroupHeaderView::RestoreFocus()
{
    if (view_) view_->SetFocused(view_);
}

bool JuvGroupHeaderView::SetCapture()
{
    return view_ && view_->SetCapture(this);
}

void JuvGroupHeaderView::ReleaseCapture()
{
    if (view_ && view_->CaptureOwner() == this) view_->ReleaseCapture();
}

bool JuvGroupHeaderView::Invalidate(const JuvInvalidateInfo* info)
{
    return view_ && view_->PartialInvalidate(info);
}

void JuvGroupHeaderView::DoMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (layouts_.GetCount() > 0) layouts_.MouseDown(button, shift, x, y);
    if (!scCaptured_) MouseDown(button, shift, x, y);
}

void JuvGroupHeaderView::DoMouseMove(TShiftState shift, int x, int y)
{
    if (layouts_.GetCount() > 0) layouts_.MouseMove(shift, x, y);
    if (!scCaptured_) MouseMove(shift, x, y);
}

void JuvGroupHeaderView::DoMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (scCaptured_) layouts_.MouseUp(button, shift, x, y);
    else MouseUp(button, shift, x, y);
}

void JuvGroupHeaderView::DoMouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (layouts_.GetCount() > 0) layouts_.MouseDblClick(button, shift, x, y);
    if (!scCaptured_) MouseDblClick(button, shift, x, y);
}

void JuvGroupHeaderView::DoMouseLeave()
{
    if (layouts_.GetCount() > 0) layouts_.MouseLeave();
    MouseLeave();
}

void JuvGroupHeaderView::DoShowHint(int x, int y)
{
    if (!view_) return;
    const std::string text = JuvTrimmed(GetHintText(x, y));
    if (!text.empty()) view_->ShowHint(x, y, text);
}

void JuvGroupHeaderView::ScInvalidate()
{
    Invalidate(nullptr);
}

int JuvGroupHeaderView::SubControlsGetActiveLayoutAt(TPoint, TRect& rect)
{
    rect = TRect();
    return -1;
}

void JuvGroupHeaderView::ScSetCapture()
{
    scCaptured_ = true;
    SetCapture();
}

void JuvGroupHeaderView::ScReleaseCapture()
{
    ReleaseCapture();
    scCaptured_ = false;
}

void JuvGroupHeaderView::ScSetCursor()
{
    RecheckCursor();
}
