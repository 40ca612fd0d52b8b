// Skin data of the document tab strip. The tab images are areas of the picture
// "pictureindex"; each ...Client rect is the stretching area of the image named before it,
// relative to that image's top-left corner.
#pragma once

#include "platform/skin/SkinDataControls.h"

// type "yoxtabcontrol".
class TYOXTabControlSkinData : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TYOXTabControlSkinData)
    std::string FontName;
    int FontHeight;
    TFontStyles FontStyle;
    TColor FontColor;
    TColor SelectedFontColor;
    TColor ActivedFontColor;
    TRect TabRect, ActiveTabRect, FocusTabRect, TabRectClient, TabsBackgroundRect, TabsBackgroundRectClient, ContentRect, ContentRectClient, CloseButtonRect, CloseButtonActiveRect, CloseButtonDownRect;
    bool ButtonTransparent;
    TColor ButtonTransparentColor;
    int ButtonOffsetX, ButtonOffsetY;
    TRect InsertTabDeviderRect;
    std::string ScrollButtonSkinName;
    TColor UnderTabsLineColor;
};

