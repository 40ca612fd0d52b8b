/*
 * Builds and copies the descriptions of single-item repaints. Create checks its input and may
 * return null, so callers must test the result; the constructors check nothing.
 */
#include "itemview/draw/JuvInvalidateInfo.h"

std::unique_ptr<JuvInvalidateInfoItem> JuvInvalidateInfoItem::Create(int itemIndex, const TRect& rect)
{
    if (itemIndex < 0 || rect.Width() < 1 || rect.Height() < 1)
        return nullptr;
    // QRegion takes a corner and a size, not two corners.
    return std::make_unique<JuvInvalidateInfoItem>(QRegion(rect.Left, rect.Top, rect.Width(), rect.Height()), itemIndex);
}

std::unique_ptr<JuvInvalidateInfo> JuvInvalidateInfoItem::Clone() const
{
    // Uses the constructor, not Create, so an item with index -1 can be cloned too.
    return std::make_unique<JuvInvalidateInfoItem>(GetRegion(), ItemIndex);
}

std::unique_ptr<JuvInvalidateInfoItemGrouped> JuvInvalidateInfoItemGrouped::Create(JuvGroupedItemInfo info, const TRect& rect)
{
    if (info.ItemIndex < 0 || info.GroupIndex < 0 || rect.Width() < 1 || rect.Height() < 1)
        return nullptr;
    return std::make_unique<JuvInvalidateInfoItemGrouped>(QRegion(rect.Left, rect.Top, rect.Width(), rect.Height()), info);
}

std::unique_ptr<JuvInvalidateInfo> JuvInvalidateInfoItemGrouped::Clone() const
{
    return std::make_unique<JuvInvalidateInfoItemGrouped>(GetRegion(), Info);
}
