// A table of effects in categories, as the effect lists offer them: counts, names and
// identifiers by category and index, or across all categories with a negative category.
#pragma once

#include <string>
#include <vector>

struct tagEffectInfoType {
    int ID;
    std::string Name;
};

struct tagCategoryInfoType {
    std::string Name;
    std::vector<tagEffectInfoType> Effects;
};

class EffectCategories {
public:
    std::vector<tagCategoryInfoType> Categories;

    int GetCategoriesCount() const { return int(Categories.size()); }
    std::string GetCategoryName(long index) const;
    // A category out of range holds nothing; a negative one means all.
    int GetEffectsCount(long category) const;
    std::string GetEffectName(long category, long index) const;
    long GetEffectID(long category, long index) const;

private:
    const tagEffectInfoType* Find(long category, long index) const;
};
