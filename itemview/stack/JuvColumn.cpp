/*
 * Stores a column's settings and passes each real change through Notify and ColumnChanged to the
 * owning list. The index in the descriptor is looked up at the moment of the change and is -1
 * while no list holds the column.
 */
#include "itemview/stack/JuvColumn.h"

#include "itemview/stack/JuvColumns.h"

int JuvColumn::GetIndex() const
{
    return owner_ ? owner_->IndexOf(this) : -1;
}

void JuvColumn::SetOwner(JuvColumns* owner)
{
    if (owner == owner_) return;
    owner_ = owner;
    // owner_ is already set here, so the new list is told of the widening.
    if (owner_ && owner_->GetMinColumnWidth() > width_) SetWidth(owner_->GetMinColumnWidth());
}

void JuvColumn::SetWidth(int width)
{
    if (width == width_ || width < 1) return;
    if (owner_ && width < owner_->GetMinColumnWidth()) width = owner_->GetMinColumnWidth();
    // Tested again because raising to the minimum can lead back to the present width: at width 50
    // and minimum 50, a request for 20 changes nothing.
    if (width == width_) return;
    width_ = width;
    Notify(JuvColumnChangeEventDesc::ckWidth);
}

void JuvColumn::SetCaption(const std::string& caption)
{
    if (caption == caption_) return;
    caption_ = caption;
    Notify(JuvColumnChangeEventDesc::ckCaption);
}

void JuvColumn::SetAlignment(TAlignment alignment)
{
    if (alignment == alignment_) return;
    alignment_ = alignment;
    Notify(JuvColumnChangeEventDesc::ckAlignment);
}

void JuvColumn::SetMargin(int margin)
{
    if (margin == margin_) return;
    margin_ = margin;
    Notify(JuvColumnChangeEventDesc::ckMargin);
}

void JuvColumn::SetVisible(bool visible)
{
    if (visible == visible_) return;
    visible_ = visible;
    Notify(JuvColumnChangeEventDesc::ckVisible);
}

void JuvColumn::ColumnChanged(JuvEventDescription* desc)
{
    if (owner_) owner_->ColumnChanged(desc);
}

void JuvColumn::Notify(JuvColumnChangeEventDesc::JuvChangeKind kind)
{
    JuvColumnChangeEventDesc desc(GetIndex(), kind);
    ColumnChanged(&desc);
}
