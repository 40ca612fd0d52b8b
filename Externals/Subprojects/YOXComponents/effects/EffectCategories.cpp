/*
 * Answers lookups in the category table: Find turns a category and index into an entry for both
 * the name and the identifier, and positions outside the table give an empty name, -1 or a count
 * of 0.
 */
#include "Externals/Subprojects/YOXComponents/effects/EffectCategories.h"

std::string EffectCategories::GetCategoryName(long index) const
{
    return index >= 0 && index < long(Categories.size()) ? Categories[index].Name : std::string();
}

int EffectCategories::GetEffectsCount(long category) const
{
    if (category >= long(Categories.size())) return 0;
    if (category >= 0) return int(Categories[category].Effects.size());
    int total = 0;
    for (const auto& c : Categories) total += int(c.Effects.size());
    return total;
}

// The pointer refers into Categories and holds only until the table is changed.
const tagEffectInfoType* EffectCategories::Find(long category, long index) const
{
    if (index < 0) return nullptr;
    if (category >= 0) {
        if (category >= long(Categories.size()) || index >= long(Categories[category].Effects.size())) return nullptr;
        return &Categories[category].Effects[index];
    }
    for (const auto& c : Categories) {
        if (index < long(c.Effects.size())) return &c.Effects[index];
        // Each category passed takes its size off the index: with sizes 7 and 5, index 9 becomes
        // 2, the third effect of the second category.
        index -= long(c.Effects.size());
    }
    return nullptr;
}

std::string EffectCategories::GetEffectName(long category, long index) const
{
    const tagEffectInfoType* e = Find(category, index);
    return e ? e->Name : std::string();
}

long EffectCategories::GetEffectID(long category, long index) const
{
    const tagEffectInfoType* e = Find(category, index);
    return e ? e->ID : -1;
}
