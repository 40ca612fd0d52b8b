/*
 * Answers queries about the transition table and the default tile grid. Each method checks its out
 * pointer first, then reads TransitionCatalog by position, so the component keeps no copy of the
 * table. Bad positions come back as E_INVALIDARG, except in GetEffectsCount, which reports 0.
 */
#include "Externals/ImageStudio/ImageCompose.h"

#include "Externals/ImageStudio/TransitionCatalog.h"

#include <cstring>

namespace {
// The tile grid of the blinds and checkerboard transitions.
constexpr LONG kTilesWidth = 8;
// The grid is only reported here. The transform engine takes 1 by 1 when a script names no tile
// counts, so a caller has to write these values into the script to get this grid.
constexpr LONG kTilesHeight = 6;
}  // namespace

HRESULT CImageCompose3::SetComposeParam(const char* name, LONG value)
{
    if (!name) return E_POINTER;
    if (std::strcmp(name, "EffectsType") != 0) return E_INVALIDARG;
    effectsType_ = value;
    return S_OK;
}

HRESULT CImageCompose3::get_TilesWidth(LONG* value)
{
    if (!value) return E_POINTER;
    *value = kTilesWidth;
    return S_OK;
}

HRESULT CImageCompose3::get_TilesHeight(LONG* value)
{
    if (!value) return E_POINTER;
    *value = kTilesHeight;
    return S_OK;
}

HRESULT CImageCompose3::GetCategoriesCount(LONG* count)
{
    if (!count) return E_POINTER;
    *count = LONG(TransitionCatalog::Categories().size());
    return S_OK;
}

HRESULT CImageCompose3::GetCategoryName(LONG category, std::string* name)
{
    if (!name) return E_POINTER;
    const auto& all = TransitionCatalog::Categories();
    // Unlike the effect queries, a name needs a real category: -1 for "all categories" is refused.
    if (category < 0 || category >= LONG(all.size())) return E_INVALIDARG;
    *name = all[category].name;
    return S_OK;
}

HRESULT CImageCompose3::GetEffectsCount(LONG category, LONG* count)
{
    if (!count) return E_POINTER;
    *count = TransitionCatalog::Count(int(category));
    return S_OK;
}

HRESULT CImageCompose3::GetEffectName(LONG category, LONG effect, std::string* name)
{
    if (!name) return E_POINTER;
    const TransitionInfo* info = TransitionCatalog::At(int(category), int(effect));
    if (!info) return E_INVALIDARG;
    *name = info->name;
    return S_OK;
}

// Turns a position into the identifier that TransitionCatalog::Render switches on. Category 1,
// effect 2 gives 12, and so does category -1, effect 4.
HRESULT CImageCompose3::GetEffectAt(LONG category, LONG effect, LONG* id)
{
    if (!id) return E_POINTER;
    const TransitionInfo* info = TransitionCatalog::At(int(category), int(effect));
    if (!info) return E_INVALIDARG;
    *id = info->id;
    return S_OK;
}
