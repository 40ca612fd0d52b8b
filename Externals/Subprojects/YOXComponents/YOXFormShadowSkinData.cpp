/*
 * Reads the form shadow's own skin keys; without them the colour image index is -1 and the four
 * spacings are 0.
 */
#include "Externals/Subprojects/YOXComponents/YOXFormShadowSkinData.h"

SP_SKIN_DATA_DEFINE(TYOXFormShadowSkinData, TspDataSkinCustomControl)
void TYOXFormShadowSkinData::OwnKeys(TSkinKeys& k)
{
    k.Integer("FormImageIndex", FormImageIndex, -1);
    k.Integer("LeftSpacing", LeftSpacing, 0);
    k.Integer("TopSpacing", TopSpacing, 0);
    k.Integer("RightSpacing", RightSpacing, 0);
    k.Integer("BottomSpacing", BottomSpacing, 0);
}

