/*
 * Paints a group header as a caption with an expand button and toggles the group when that button
 * is clicked. One layout with one button serves all headers: SubControlsGetActiveLayoutAt supplies
 * the rectangle of the header under the mouse, and SubControlsOnEvent looks up the group at the
 * click. Without a skin the band and the chevron are painted here; with one, the button draws
 * itself from an icon name.
 */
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
    // GetExpandButton finds the button as the first control of the first layout, so anything added
    // before it would hide it.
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
    // Both side offsets were set in the constructor, so changing the anchor is enough to move the
    // button.
    if (JuvScButton* b = GetExpandButton()) b->Anchors = atLeft ? akScLeft : akScRight;
}

int JuvStandardGroupHeaderView::SubControlsGetActiveLayoutAt(TPoint pt, TRect& rect)
{
    if (GetView()) GetView()->GetGroupAt(pt.X, pt.Y, true, rect);
    // The index is 0 for any point, as there is a single layout. Off the headers rect stays as the
    // caller passed it.
    return 0;
}

void JuvStandardGroupHeaderView::SubControlsOnEvent(JuvScEventDescription* desc)
{
    auto* d = dynamic_cast<JuvScMouseEventDescription*>(desc);
    if (!d || d->Kind != JuvScMouseEventDescription::ekClick || !GetView()) return;
    TRect rect;
    // The group is looked up afresh because the shared button does not know which header it was
    // clicked in.
    if (JuvGroup* g = GetView()->GetGroupAt(d->X, d->Y, true, rect)) g->SetExpanded(!g->GetExpanded());
}

void JuvStandardGroupHeaderView::DrawGroupHeader(JuvGroup* group, JuvDrawDescriptor* desc)
{
    if (!group || !desc) return;
    const TRect r = desc->GetDrawRect();
    JuvScButton* button = GetExpandButton();
    const bool skinned = Layouts().GetSkinData() != nullptr;
    QPainter p(&desc->GetBitmap()->Image());
    p.setRenderHint(QPainter::Antialiasing);
    const QRect q(r.Left, r.Top, r.Width(), r.Height());
    if (!skinned) {
        // The plain look: a light band with a rule under it, like a section heading.
        p.fillRect(q, QColor(236, 240, 245));
    }
    p.setPen(QColor(skinned ? 160 : 190, skinned ? 160 : 198, skinned ? 160 : 210));
    p.drawLine(r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
    TRect caption = r;
    caption.Left += 8;
    TRect b{};
    if (button) {
        // The caption gets what the button leaves, with a gap of 4. In a header from 0 to 300, a
        // button from 275 to 295 leaves 8 to 271; at the left, from 5 to 25, it leaves 29 to 300.
        b = button->GetControlRect(r);
        if (atLeft_) caption.Left = b.Right + 4;
        else caption.Right = b.Left - 4;
    }
    // Other kinds of group get the band and the button but no caption.
    if (auto* sg = dynamic_cast<JuvStandardGroup*>(group)) {
        QFont font = p.font();
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(38, 50, 66));
        const QRect cq(caption.Left, caption.Top, caption.Width(), caption.Height());
        p.drawText(cq, Qt::AlignVCenter | Qt::AlignLeft, p.fontMetrics().elidedText(QString::fromStdString(sg->GetCaption()), Qt::ElideRight, cq.width()));
    }
    if (!button) return;
    if (!skinned) {
        // The expand sign: a chevron pointing down while open, right while closed.
        const QPointF c(b.Left + b.Width() / 2.0, b.Top + b.Height() / 2.0);
        // The state is asked for this header's button rectangle, so the hover patch does not show
        // up in the other headers.
        const JuvStateFlags state = button->GetState(b);
        if (state & jsActivated) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(state & jsPressed ? 196 : 214, state & jsPressed ? 206 : 222, state & jsPressed ? 220 : 234));
            p.drawRoundedRect(QRectF(b.Left, b.Top, b.Width(), b.Height()), 3, 3);
        }
        QPen pen(QColor(60, 72, 88), 1.6);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Three points around the centre of the button, 8 pixels along the open side and 4 deep.
        // For a centre of (285, 15), the open sign runs (281, 13), (285, 17), (289, 13).
        const QPointF down[] = {c + QPointF(-4, -2), c + QPointF(0, 2), c + QPointF(4, -2)};
        const QPointF right[] = {c + QPointF(-2, -4), c + QPointF(2, 0), c + QPointF(-2, 4)};
        p.drawPolyline(group->GetExpanded() ? down : right, 3);
        return;
    }
    // The painter must end before the button draws through the same descriptor, since an image
    // takes one active painter at a time.
    p.end();
    // Set anew for each header, because the shared button still carries the icon of the one
    // painted before.
    button->IconName = group->GetExpanded() ? IconExpandedPrefix : IconCollapsedPrefix;
    desc->PushState();
    // The button receives the whole header rectangle, the same one that gave b above, and not b
    // itself.
    desc->GetDrawRect() = r;
    button->Draw(desc);
    desc->PopState();
}
