/*
 * Ties the fields of the tab strip's skin data to named skin keys: fonts, colors, picture
 * rectangles, button offsets and the name of the scroll button skin. OwnKeys hands each field to
 * the key object together with its key name, and for many of them a fallback value.
 */
#include "Externals/Subprojects/YOXComponents/YOXTabControlSkinData.h"

SP_SKIN_DATA_DEFINE(TYOXTabControlSkinData, TspDataSkinCustomControl)
void TYOXTabControlSkinData::OwnKeys(TSkinKeys& k)
{
    k.String("FontName", FontName, "Arial");
    k.Integer("FontHeight", FontHeight, 12);
    k.FontStyles("FontStyle", FontStyle);
    k.Color("FontColor", FontColor, 0);
    k.Color("SelectedFontColor", SelectedFontColor, 0xFFFFFF);
    // The quoted text identifies the value in a skin, so it must keep its exact spelling; the
    // field itself can be renamed freely.
    k.Color("ActivedFontColor", ActivedFontColor, 0);
    k.Rect("TabRect", TabRect);
    k.Rect("ActiveTabRect", ActiveTabRect);
    k.Rect("FocusTabRect", FocusTabRect);
    k.Rect("TabRectClient", TabRectClient);
    k.Rect("TabsBackgroundRect", TabsBackgroundRect);
    k.Rect("TabsBackgroundRectClient", TabsBackgroundRectClient);
    k.Rect("ContentRect", ContentRect);
    k.Rect("ContentRectClient", ContentRectClient);
    k.Rect("CloseButtonRect", CloseButtonRect);
    k.Rect("CloseButtonActiveRect", CloseButtonActiveRect);
    k.Rect("CloseButtonDownRect", CloseButtonDownRect);
    k.Bool("ButtonTransparent", ButtonTransparent, false);
    k.Color("ButtonTransparentColor", ButtonTransparentColor, 0xFF00FF);
    k.Integer("ButtonOffsetX", ButtonOffsetX, 2);
    k.Integer("ButtonOffsetY", ButtonOffsetY, 2);
    k.Rect("InsertTabDeviderRect", InsertTabDeviderRect);
    k.String("ScrollButtonSkinName", ScrollButtonSkinName);
    k.Color("UnderTabsLineColor", UnderTabsLineColor, 0x808080);
}

