// The video effects the effect list offers and the scripts that render their previews with
// the image-transform engine.
#pragma once

#include "Externals/Subprojects/YOXComponents/effects/EffectCategories.h"
#include "platform/vcl/Types.h"

#include <set>
#include <string>

enum tagVideoEffectsType { vetAdjust = 0, vetSpecial = 1, vetEffect = 2, vetTransform = 3, vetDraw = 4, vetText = 5 };
using TVideoEffectsTypes = std::set<tagVideoEffectsType>;

namespace VideoEffectScripts {

// The categories of the chosen types, in table order.
std::vector<tagCategoryInfoType> BuildTable(const TVideoEffectsTypes& types);
// Start and default progress of an effect's animation (identical).
double StartProgress(long id);
// Pen, brush and font of the drawing effects in the given colour (0x00BBGGRR).
std::string PaintSettings(long color);
// The effect's element with its timeline; "" for an identifier without one. param is used by
// "Credits" (negative: the default type); overlay is the rectangle of "Image".
std::string EffectElement(long id, long param, const TRect& overlay);
// One script around the given elements.
std::string Script(const std::string& elements);

}  // namespace VideoEffectScripts
