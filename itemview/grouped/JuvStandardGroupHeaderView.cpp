#include "itemview/grouped/JuvStandardGroupHeaderView.h"

#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/grouped/JuvGroupedView.h"
#include "itemview/model/JuvGroup.h"
#include "itemview/model/JuvStandardGroup.h"
#include "itemview/subcontrols/JuvScButton.h"
#include "itemview/subcontrols/JuvScLayout.h"
#include "itemview/view/JuvContainer.h"
#include "itemview/view/JuvViewHost.h"
#include "platform/vcl/Bitmap.h"

#include <QPainter>

JuvStandardGroupHeaderView::JuvStandardGroupHeaderView(TComponent* owner) : JuvGroupHeaderView(owner)
{
    auto* layout = new JuvScLayout();
    auto* button = new JuvScButton();
    button->SetLeftOffset(5);
    button->SetRightOffset(5);
    button->SetWidth(20);
    button->SetHeight(20);
    button->Anchors = akScRight;  // neither top nor bottom: centred vertically
    layout->Add(button);
    Layouts().Add(layout);
}

JuvScButton* JuvStandardGroupHeaderView::GetExpandButton() const
{
    auto& layouts = const_cast<JuvStandardGroupHeaderView*>(this)->Layouts();
    JuvScLayout* layout = layouts.GetCount() > 0 ? layouts.GetLayout(0) : nullptr;
    return layout && layout->GetCount() > 0 ? dynamic_cast<JuvScButton*>(layout->GetSubControl(0)) : nullptr;
}

void JuvStandardGroupHeaderView::SetExpandButtonAtLeft(bool atLeft)
{
    if (atLeft == atLeft_) return;
    atLeft_ = atLeft;
    if (JuvScButton* b = GetExpandButton()) b->Anchors = atLeft ? akScLeft : akScRight;
}

int JuvStandardGroupHeaderView::SubControlsGetActiveLayoutAt(TPoint pt, TRect& rect)
{
    if (GetView()) GetView()->GetGroupAt(pt.X, pt.Y, true, rect);
    return 0;
}

void JuvStandardGroupHeaderView::SubControlsOnEvent(JuvScEventDescription* desc)
{
    auto* d = dynamic_cast<JuvScMouseEventDescription*>(desc);
    if (!d || d->Kind != JuvScMouseEventDescription::ekClick || !GetView()) return;
    TRect rect;
    if (JuvGroup* g = GetView()->GetGroupAt(d->X, d->Y, true, rect)) g->SetExpanded(!g->GetExpanded());
}

void JuvStandardGroupHeaderView::DrawGroupHeader(JuvGroup* group, JuvDrawDescriptor* desc)
{
    if (!group || !desc) return;
    const TRect r = desc->GetDrawRect();
    QPainter p(&desc->GetBitmap()->Image());
    p.setPen(QColor(160, 160, 160));
    p.drawLine(r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
    JuvScButton* button = GetExpandButton();
    if (!button) return;
    const TRect b = button->GetControlRect(r);
    TRect caption = r;
    caption.Left += 5;
    if (atLeft_) caption.Left = b.Right + 3;
    else caption.Right = b.Left - 3;
    if (auto* sg = dynamic_cast<JuvStandardGroup*>(group)) {
        p.setPen(Qt::black);
        p.drawText(QRect(caption.Left, caption.Top, caption.Width(), caption.Height()), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromStdString(sg->GetCaption()));
    }
    p.end();
    button->IconName = group->GetExpanded() ? IconExpandedPrefix : IconCollapsedPrefix;
    desc->PushState();
    desc->GetDrawRect() = r;
    button->Draw(desc);
    desc->PopState();
}
