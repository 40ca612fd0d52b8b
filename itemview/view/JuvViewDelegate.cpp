/*
 * Links a delegate to the view it works for, asking DelegateView() anew on each call because it
 * may be null. Press, move and double-click go to the sub-control layouts first and then to the
 * delegate's own handler, unless ScSetCapture has set scCaptured_. From then until
 * ScReleaseCapture the layouts alone get them, and the release too.
 */
#include "itemview/view/JuvViewDelegate.h"

#include "itemview/view/JuvContainer.h"
#include "itemview/view/JuvTrim.h"
#include "itemview/view/JuvView.h"
#include "itemview/view/JuvViewHost.h"

JuvViewDelegate::JuvViewDelegate(TComponent* owner, const std::string& defaultSkinPrefix)
    : TComponent(owner)
    , skinPrefix_(defaultSkinPrefix)
    , layouts_(this)
{
}

void JuvViewDelegate::SetSkinData(TspSkinData* skinData)
{
    skinData_ = skinData;
    layouts_.SetSkinData(skinData);
    ChangeSkinData();
}

void JuvViewDelegate::SetSkinDataName(const std::string& name)
{
    skinDataName_ = name;
    layouts_.SetSkinDataName(name);
    ChangeSkinData();
}

void JuvViewDelegate::ChangeSkinData()
{
    layouts_.ChangeSkinData();
}

void JuvViewDelegate::SetSkinPrefix(const std::string& prefix)
{
    // Trimming serves only the test; the prefix is stored as given, outer blanks included.
    if (JuvTrimmed(prefix).empty() || prefix == skinPrefix_) return;
    skinPrefix_ = prefix;
    Invalidate(nullptr);
}

void JuvViewDelegate::RecheckCursor()
{
    JuvView* view = DelegateView();
    if (!view || !view->GetContainer() || view->CaptureOwner()) return;
    const TPoint at = view->GetContainer()->Host()->MousePos();
    view->CheckCursorPointer(at.X, at.Y);
}

void JuvViewDelegate::SetCursor(int cursor)
{
    if (cursor == cursor_) return;
    cursor_ = cursor;
    RecheckCursor();
}

void JuvViewDelegate::SetFocused()
{
    if (JuvView* view = DelegateView()) view->SetFocused(this);
}

void JuvViewDelegate::RestoreFocus()
{
    // Focus goes back to the view itself, not to null.
    if (JuvView* view = DelegateView()) view->SetFocused(view);
}

bool JuvViewDelegate::SetCapture()
{
    JuvView* view = DelegateView();
    return view && view->SetCapture(this);
}

void JuvViewDelegate::ReleaseCapture()
{
    JuvView* view = DelegateView();
    // A capture held by the view or another object is left alone.
    if (view && view->CaptureOwner() == this) view->ReleaseCapture();
}

bool JuvViewDelegate::Invalidate(const JuvInvalidateInfo* info)
{
    JuvView* view = DelegateView();
    return view && view->PartialInvalidate(info);
}

void JuvViewDelegate::DoMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (layouts_.GetCount() > 0) layouts_.MouseDown(button, shift, x, y);
    // The flag is read after the layouts have run, so a press that a sub-control captures during
    // the call above does not reach MouseDown as well.
    if (!scCaptured_) MouseDown(button, shift, x, y);
}

void JuvViewDelegate::DoMouseMove(TShiftState shift, int x, int y)
{
    if (layouts_.GetCount() > 0) layouts_.MouseMove(shift, x, y);
    if (!scCaptured_) MouseMove(shift, x, y);
}

void JuvViewDelegate::DoMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // A release goes to one side only: without a capture the layouts are not told of it.
    if (scCaptured_) layouts_.MouseUp(button, shift, x, y);
    else MouseUp(button, shift, x, y);
}

void JuvViewDelegate::DoMouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (layouts_.GetCount() > 0) layouts_.MouseDblClick(button, shift, x, y);
    if (!scCaptured_) MouseDblClick(button, shift, x, y);
}

void JuvViewDelegate::DoMouseLeave()
{
    if (layouts_.GetCount() > 0) layouts_.MouseLeave();
    // Unlike the other handlers, this one runs even while a sub-control holds the capture.
    MouseLeave();
}

int JuvViewDelegate::SubControlsGetActiveLayoutAt(TPoint, TRect& rect)
{
    rect = TRect();
    return -1;
}

void JuvViewDelegate::ScSetCapture()
{
    scCaptured_ = true;
    SetCapture();
}

void JuvViewDelegate::ScReleaseCapture()
{
    // The flag is cleared last, so code run by the release still sees SubControlsCaptured() as
    // true.
    ReleaseCapture();
    scCaptured_ = false;
}
