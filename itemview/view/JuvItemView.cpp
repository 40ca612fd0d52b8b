/*
 * Connects an item view to its container and answers the view's questions about one item: drawing
 * into a rectangle, hit tests, cursor and hints. The link has two ends: SetContainer changes this
 * one and tells the container to change its own. The view is not stored but reached through the
 * container, so cursor and hint calls made while unlinked find none and do nothing.
 */
#include "itemview/view/JuvItemView.h"

#include "Externals/Subprojects/YOXComponents/JuvAnimationConnector.h"
#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/draw/JuvRects.h"
#include "itemview/view/JuvContainer.h"
#include "itemview/view/JuvTrim.h"
#include "itemview/view/JuvView.h"

JuvItemView::JuvItemView(TComponent* owner)
    : JuvViewDelegate(owner, DefaultSkinPrefix)
    , connector_(std::make_unique<JuvAnimationConnector>())
{
}

JuvItemView::~JuvItemView()
{
    // Unlinks both ends, so the container keeps no pointer to a destroyed item view.
    SetContainer(nullptr);
}

JuvView* JuvItemView::DelegateView() const
{
    return container_ ? container_->GetView() : nullptr;
}

void JuvItemView::DrawItemIn(JuvItem* item, JuvDrawDescriptor* desc, const TRect& rect, JuvStateFlags state)
{
    desc->PushState();
    desc->GetDrawRect() = rect;
    DrawItem(item, desc, state);
    desc->PopState();
}

bool JuvItemView::ItemHitTest(int x, int y, const TRect& itemRect, JuvItem*)
{
    return JuvPointInRectStrict(itemRect, {x, y});
}

int JuvItemView::GetCursorAt(int x, int y, bool& handled)
{
    handled = false;
    JuvView* view = DelegateView();
    if (!view) return 0;
    // Layouts are asked before the item, so a part of it can show its own cursor; handled tells an
    // answer of 0 from no answer.
    if (Layouts().GetCount() > 0) {
        const int cursor = Layouts().GetCursorAt(x, y, handled);
        if (handled) return cursor;
    }
    TRect rect;
    int index = -1;
    JuvItem* item = view->GetItemAt(x, y, rect, index);
    if (item && ItemHitTest(x, y, rect, item)) {
        handled = true;
        return GetCursor();
    }
    return 0;
}

void JuvItemView::SetContainer(JuvContainer* container)
{
    if (container == container_) return;
    JuvContainer* old = container_;
    // Cleared before the old container is told, so a call back with null returns at the check
    // above.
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

void JuvItemView::DoShowHint(int x, int y)
{
    JuvView* view = DelegateView();
    if (!view) return;
    const std::string text = JuvTrimmed(GetHintText(x, y));
    if (!text.empty()) view->ShowHint(x, y + 20, text);
}

void JuvItemView::DoHideHint()
{
    if (JuvView* view = DelegateView()) view->HideHint();
}
