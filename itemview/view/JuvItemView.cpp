#include "itemview/view/JuvItemView.h"

#include "Externals/Subprojects/YOXComponents/JuvAnimationConnector.h"
#include "itemview/draw/JuvRects.h"
#include "itemview/view/JuvContainer.h"
#include "itemview/view/JuvView.h"
#include "itemview/view/JuvTrim.h"
#include "itemview/view/JuvViewHost.h"

JuvItemView::JuvItemView(TComponent* owner)
    : TComponent(owner)
    , connector_(std::make_unique<JuvAnimationConnector>())
    , layouts_(this)
{
}

JuvItemView::~JuvItemView()
{
    SetContainer(nullptr);
}

JuvView* JuvItemView::GetView() const
{
    return container_ ? container_->GetView() : nullptr;
}

bool JuvItemView::ItemHitTest(int x, int y, const TRect& itemRect, JuvItem*)
{
    return JuvPointInRectStrict(itemRect, {x, y});
}

int JuvItemView::GetCursorAt(int x, int y, bool& handled)
{
    handled = false;
    JuvView* view = GetView();
    if (!view) return 0;
    if (layouts_.GetCount() > 0) {
        const int cursor = layouts_.GetCursorAt(x, y, handled);
        if (handled) return cursor;
    }
    TRect rect;
    int index = -1;
    JuvItem* item = view->GetItemAt(x, y, rect, index);
    if (item && ItemHitTest(x, y, rect, item)) {
        handled = true;
        return cursor_;
    }
    return 0;
}

void JuvItemView::SetContainer(JuvContainer* container)
{
    if (container == container_) return;
    JuvContainer* old = container_;
    container_ = nullptr;
    if (old) old->SetItemView(nullptr);
    container_ = container;
    if (container_) {
        container_->SetItemView(this);
        connector_->AttachToManager(container_->AnimationManager());
    } else {
        connector_->DetachManager();
    }
}

void JuvItemView::SetSkinData(TspSkinData* skinData)
{
    skinData_ = skinData;
    layouts_.SetSkinData(skinData);
    ChangeSkinData();
}

void JuvItemView::SetSkinDataName(const std::string& name)
{
    skinDataName_ = name;
    layouts_.SetSkinDataName(name);
    ChangeSkinData();
}

void JuvItemView::ChangeSkinData()
{
    layouts_.ChangeSkinData();
}

void JuvItemView::SetSkinPrefix(const std::string& prefix)
{
    const std::string p = JuvTrimmed(prefix);
    if (p.empty() || p == skinPrefix_) return;
    skinPrefix_ = p;
    Invalidate(nullptr);
}

void JuvItemView::RecheckCursor()
{
    JuvView* view = GetView();
    if (!view || view->CaptureOwner()) return;
    const TPoint at = container_->Host()->MousePos();
    view->CheckCursorPointer(at.X, at.Y);
}

void JuvItemView::SetCursor(int cursor)
{
    if (cursor == cursor_) return;
    cursor_ = cursor;
    RecheckCursor();
}

void JuvItemView::SetFocused()
{
    if (JuvView* view = GetView()) view->SetFocused(this);
}

void JuvItemView::RestoreFocus()
{
    if (JuvView* view = GetView()) view->SetFocused(view);
}

bool JuvItemView::SetCapture()
{
    JuvView* view = GetView();
    return view && view->SetCapture(this);
}

void JuvItemView::ReleaseCapture()
{
    JuvView* view = GetView();
    if (view && view->CaptureOwner() == this) view->ReleaseCapture();
}

bool JuvItemView::Invalidate(const JuvInvalidateInfo* info)
{
    JuvView* view = GetView();
    return view && view->PartialInvalidate(info);
}

void JuvItemView::DoMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (layouts_.GetCount() > 0) layouts_.MouseDown(button, shift, x, y);
    if (!scCaptured_) MouseDown(button, shift, x, y);
}

void JuvItemView::DoMouseMove(TShiftState shift, int x, int y)
{
    if (layouts_.GetCount() > 0) layouts_.MouseMove(shift, x, y);
    if (!scCaptured_) MouseMove(shift, x, y);
}

void JuvItemView::DoMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (scCaptured_) layouts_.MouseUp(button, shift, x, y);
    else MouseUp(button, shift, x, y);
}

void JuvItemView::DoMouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (layouts_.GetCount() > 0) layouts_.MouseDblClick(button, shift, x, y);
    if (!scCaptured_) MouseDblClick(button, shift, x, y);
}

void JuvItemView::DoMouseLeave()
{
    if (layouts_.GetCount() > 0) layouts_.MouseLeave();
    MouseLeave();
}

void JuvItemView::DoShowHint(int x, int y)
{
    JuvView* view = GetView();
    if (!view) return;
    const std::string text = JuvTrimmed(GetHintText(x, y));
    if (!text.empty()) view->ShowHint(x, y + 20, text);
}

void JuvItemView::DoHideHint()
{
    if (JuvView* view = GetView()) view->HideHint();
}

void JuvItemView::ScInvalidate()
{
    Invalidate(nullptr);
}

int JuvItemView::ScGetActiveLayoutAt(TPoint, TRect& rect)
{
    rect = TRect();
    return -1;
}

void JuvItemView::ScSetCapture()
{
    scCaptured_ = true;
    SetCapture();
}

void JuvItemView::ScReleaseCapture()
{
    ReleaseCapture();
    scCaptured_ = false;
}

void JuvItemView::ScSetCursor()
{
    RecheckCursor();
}
