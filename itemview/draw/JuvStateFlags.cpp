/*
 * Joins the names of the set flags in table order, whatever their values: 17 gives
 * "Selected.Pressed." and 0 an empty string.
 */
#include "itemview/draw/JuvStateFlags.h"

std::string JuvStateToNamePrefix(JuvStateFlags state)
{
    static const struct {
        JuvStateFlag flag;
        const char* name;
    } names[] = {{jsSelected, "Selected."}, {jsFocused, "Focused."}, {jsActivated, "Activated."},
                 {jsDisabled, "Disabled."}, {jsPressed, "Pressed."}};
    std::string prefix;
    for (const auto& n : names)
        if (state & n.flag)
            prefix += n.name;
    return prefix;
}
