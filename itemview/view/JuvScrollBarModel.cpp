/*
 * Keeps a scroll position within its range and reports real changes.
 */
#include "itemview/view/JuvScrollBarModel.h"

#include <algorithm>

int JuvScrollBarModel::LastPosition() const
{
    // Not below Min, since std::clamp needs ordered bounds.
    return std::max(Min, Max - PageSize + 1);
}

void JuvScrollBarModel::SetPosition(int position)
{
    position = std::clamp(position, Min, LastPosition());
    if (position == position_) return;
    position_ = position;
    if (OnChange) OnChange(this);
}
