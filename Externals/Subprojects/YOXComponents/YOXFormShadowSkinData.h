// Skin data of the form shadow: the base keys give the alpha image ("pictureindex",
// "skinrect") and its fixed corners; FormImageIndex is the picture of the colour image, which
// must have the size of "skinrect"; the spacings are how far the shadow reaches past each edge.
#pragma once

#include "platform/skin/SkinDataControls.h"

// type "formshadow".
class TYOXFormShadowSkinData : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TYOXFormShadowSkinData)
    int FormImageIndex;
    int LeftSpacing, TopSpacing, RightSpacing, BottomSpacing;
};

