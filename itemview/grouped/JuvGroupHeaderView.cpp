/*
 * Keeps the two-way link with the grouped view and answers for the area of a header.
 * DrawGroupHeaderIn puts the rectangle into the descriptor and calls the derived DrawGroupHeader
 * between a push and a pop of its state. For the cursor, sub-controls are asked before the header
 * area itself.
 */
#include "itemview/grouped/JuvGroupHeaderView.h"

#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/draw/JuvRects.h"
#include "itemview/grouped/JuvGroupedView.h"
#include "itemview/view/JuvTrim.h"

JuvGroupHeaderView::JuvGroupHeaderView(TComponent* owner) : JuvViewDelegate(owner, DefaultSkinPrefix) {}

JuvGroupHeaderView::~JuvGroupHeaderView()
{
    SetView(nullptr);
}

JuvView* JuvGroupHeaderView::DelegateView() const
{
    return view_;
}

void JuvGroupHeaderView::DrawGroupHeaderIn(JuvGroup* group, JuvDrawDescriptor* desc, const TRect& rect)
{
    desc->PushState();
    desc->GetDrawRect() = rect;
    DrawGroupHeader(group, desc);
    desc->PopState();
}

bool JuvGroupHeaderView::GroupHitTest(int x, int y, JuvGroup*, const TRect& rect)
{
    return JuvPointInRect(rect, {x, y});
}

int JuvGroupHeaderView::GetCursorAt(int x, int y, bool& handled)
{
    handled = false;
    if (!view_) return 0;
    if (Layouts().GetCount() > 0) {
        const int cursor = Layouts().GetCursorAt(x, y, handled);
        if (handled) return cursor;
    }
    TRect rect;
    if (view_->GetGroupAt(x, y, true, rect)) {
        handled = true;
        return GetCursor();
    }
    return 0;
}

void JuvGroupHeaderView::SetView(JuvGroupedView* view)
{
    if (view == view_) return;
    JuvGroupedView* old = view_;
    view_ = nullptr;
    // view_ is already null here, so when the old view calls SetView(nullptr) back, the first test
    // ends the exchange. The new view is likewise stored before it is told.
    if (old) old->SetGroupHeaderView(nullptr);
    view_ = view;
    if (view_) view_->SetGroupHeaderView(this);
}

void JuvGroupHeaderView::DoShowHint(int x, int y)
{
    if (!view_) return;
    const std::string text = JuvTrimmed(GetHintText(x, y));
    if (!text.empty()) view_->ShowHint(x, y, text);
}
