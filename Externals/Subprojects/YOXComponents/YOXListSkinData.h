// Skin data of the list, tree, view and gauge controls. String keys named Skin...Name or
// ...SkinDataName hold the names of other skin-data objects of the same skin.
#pragma once

#include "platform/skin/SkinDataControls.h"

// type "maskspin".
class TYOXMaskSpinSkinData : public TspDataSkinEditControl {
    // The members have no initialisers and take their values through OwnKeys, so a new member
    // needs its line there too. They have to stay readable from outside, because
    // TYOXMaskSpin::ChangeSkinData takes both names straight from the object.
    SP_SKIN_DATA_CLASS(TYOXMaskSpinSkinData)
    std::string SkinUpDownName;
    std::string SkinButtonName;
};

// type "traffgraphic".
class TYOXTraffGraphicSkinData : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TYOXTraffGraphicSkinData)
    std::string FontName;
    // The one member here whose key is passed without a default in OwnKeys; the numbers, colours
    // and the font name do have one.
    TFontStyles FontStyle;
    int FontHeight;
    TColor FontColor;
    TColor AxisColor;
    int AxisWidth;
    TColor GridColor;
    int GridWidth;
};

// type "storyboard".
class TYOXStoryBoardSkinData : public TspDataSkinCustomControl {
    // The members form four blocks, plain, Act, Sel and Dis, of three rectangles with two points
    // each. A further look would need nine members here and nine keys in OwnKeys.
    SP_SKIN_DATA_CLASS(TYOXStoryBoardSkinData)
    TRect EmptyTransImage;
    TRect FrameRect;
    TPoint FrameLTPoint, FrameRBPoint;
    TRect TransRect;
    TPoint TransLTPoint, TransRBPoint;
    TRect CaptionRect;
    TPoint CaptionLTPoint, CaptionRBPoint;
    TRect ActFrameRect;
    TPoint ActFrameLTPoint, ActFrameRBPoint;
    TRect ActTransRect;
    TPoint ActTransLTPoint, ActTransRBPoint;
    TRect ActCaptionRect;
    TPoint ActCaptionLTPoint, ActCaptionRBPoint;
    TRect SelFrameRect;
    TPoint SelFrameLTPoint, SelFrameRBPoint;
    TRect SelTransRect;
    TPoint SelTransLTPoint, SelTransRBPoint;
    TRect SelCaptionRect;
    TPoint SelCaptionLTPoint, SelCaptionRBPoint;
    TRect DisFrameRect;
    TPoint DisFrameLTPoint, DisFrameRBPoint;
    TRect DisTransRect;
    TPoint DisTransLTPoint, DisTransRBPoint;
    TRect DisCaptionRect;
    TPoint DisCaptionLTPoint, DisCaptionRBPoint;
    std::string TextFontName;
    int TextFontHeight;
    TFontStyles TextFontStyle;
    TColor TextFontColor;
    std::string CaptionFontName;
    int CaptionFontHeight;
    TFontStyles CaptionFontStyle;
    TColor CaptionFontColor, TransparentColor;
};

// type "videodevice".
class TYOXDeviceSkinData : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TYOXDeviceSkinData)
    TRect DeviceRect, ScreenRect;
    // Both are 0 until a skin sets them, so code that divides by either has to test for 0 first.
    int AspectX, AspectY;
    TColor TransparentColor;
};

// type "relationTV".
class TYOXRelationTVSkinData : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TYOXRelationTVSkinData)
    TRect LeftRect, LeftClRect;
    // The third letter of a point tells its side: L for the left, T for the top, R for the right
    // and B for the bottom block.
    TPoint LTLPoint, RTLPoint, LBLPoint, RBLPoint;
    TRect TopRect, TopClRect;
    TPoint LTTPoint, RTTPoint, LBTPoint, RBTPoint;
    TRect RightRect, RightClRect;
    TPoint LTRPoint, RTRPoint, LBRPoint, RBRPoint;
    TRect BottomRect, BottomClRect;
    TPoint LTBPoint, RTBPoint, LBBPoint, RBBPoint;
    TRect FootRect;
    TColor TransparentColor;
};

// type "diskinfoview".
class TYOXDiskInfoViewSkinData : public TspDataSkinCustomControl {
    // Related to TYOXDiskInfoSkinData just through the common base class. A dynamic_cast between
    // the two gives null, and their own keys do not overlap.
    SP_SKIN_DATA_CLASS(TYOXDiskInfoViewSkinData)
    TRect FreeRect, UsedRect;
};

// type "thumbnailbrowser".
class TYOXThumbnailBrowserData : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TYOXThumbnailBrowserData)
    TRect PTItemRect;
    TPoint PTLTIPoint, PTRBIPoint;
    TRect PTSelectItemRect;
    TPoint PTLTSIPoint, PTRBSIPoint;
    TRect PTActiveItemRect;
    TPoint PTLTSAPoint, PTRBSAPoint;
    // PTTextClientRect has no PL counterpart, so code that treats both prefixes alike cannot count
    // on one.
    TRect PTTextRect, PTTextClientRect;
    TPoint PTLTTPoint, PTRBTPoint;
    TRect PTSelectTextRect;
    TPoint PTLTSTPoint, PTRBSTPoint;
    TRect PTActiveTextRect;
    TPoint PTLTATPoint, PTRBATPoint;
    TRect PLItemRect;
    TPoint PLLTIPoint, PLRBIPoint;
    TRect PLSelectItemRect;
    TPoint PLLTSIPoint, PLRBSIPoint;
    TRect PLActiveItemRect;
    TPoint PLLTSAPoint, PLRBSAPoint;
    TRect PLTextRect;
    TPoint PLLTTPoint, PLRBTPoint;
    TRect PLSelectTextRect;
    TPoint PLLTSTPoint, PLRBSTPoint;
    TRect PLActiveTextRect;
    TPoint PLLTATPoint, PLRBATPoint;
    TRect PWIItemRect, PWIClientRect;
    TPoint PWILTIPoint, PWIRBIPoint;
    TRect PWISelectItemRect;
    TPoint PWILTSIPoint, PWIRBSIPoint;
    TRect PWIActiveItemRect;
    TPoint PWILTSAPoint, PWIRBSAPoint;
    TRect ToInsertItemRect;
    TPoint TIILTPoint, TIIRBPoint;
    std::string PTFontName;
    int PTFontHeight;
    TFontStyles PTFontStyle;
    TColor PTFontColor;
    std::string PLFontName;
    int PLFontHeight;
    TFontStyles PLFontStyle;
    TColor PLFontColor;
    std::string PLFontName1;
    // A height of its own, not an offset to PLFontHeight; both default to 14.
    int PLFontHeight1;
    TFontStyles PLFontStyle1;
    TColor PLFontColor1;
    int FirstTextInterval, SecondTextInterval;
    std::string LeftButtonSkinDataName, RightButtonSkinDataName;
};

// type "diskinfo".
class TYOXDiskInfoSkinData : public TspDataSkinCustomControl {
    // The constructor is written by hand in the source file, where FontHeight starts at 12, while
    // the key's default is 14. A change of the default height has to look at both places.
    SP_SKIN_DATA_CLASS(TYOXDiskInfoSkinData)
    std::string FontName;
    int FontHeight;
    TFontStyles FontStyle;
    TColor FontColor;
    TRect UsedLRect, UsedMRect, UsedRRect, FreeLRect, FreeMRect, FreeRRect, RemainingLRect, RemainingMRect, RemainingRRect, LegendUsedRect, LegendFreeRect, LegendRemainingRect;
};

// type "exttreeview".
class TYOXTreeViewSkinData : public TspDataSkinTreeView {
    // Built on TspDataSkinTreeView, while TYOXExtTreeViewSkinData is built on TspDataSkinControl.
    // Neither derives from the other, so a control that casts its skin object to one of them gets
    // null for the other, despite the similar names and members.
    SP_SKIN_DATA_CLASS(TYOXTreeViewSkinData)
    std::string SkinHeaderName;
    std::string SkinVScrollName;
    std::string SkinHScrollName;
    TColor LineColor;
    TColor ActiveLineColor;
    TColor GridColor, LevelDrawColor;
    TColor Transparent;
    TColor FontActiveColor;
    TColor FontSelectedColor;
    // The nine check rectangles are three states in three looks; a new state needs a plain, a
    // Click and an Active rectangle.
    TRect Expand, NotExpand, SelectExpand, SelectNotExpand, NotChecked, AllChecked, Checked, ClickNotChecked, ClickAllChecked, ClickChecked, ActiveNotChecked, ActiveAllChecked, ActiveChecked;
};

// type "boundlessslider".
class TYOXBoundlessSliderSkinData : public TspDataSkinCustomControl {
    // The four own keys are rectangles and points, so no default appears for this class in
    // OwnKeys.
    SP_SKIN_DATA_CLASS(TYOXBoundlessSliderSkinData)
    TRect ThumbRect;
    TPoint ThumbLT, ThumbRB;
    TRect ProgressArea;
};

// type "panellistview".
class TYOXPanelListViewSkinData : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TYOXPanelListViewSkinData)
    std::string SkinHeaderName;
    std::string SkinCheckBoxName;
    std::string SkinVScrollName;
    // The name of a font face, unlike the three strings before it, which name other skin objects.
    std::string FontName;
    int FontHeight;
    TFontStyles FontStyle;
    TColor FontColor;
    TColor ItemColor;
    TColor ItemSecondColor;
    TColor ItemActiveColor;
    TColor GridColor;
};

// type "simplediagram".
class TYOXSimpleDiagramSkinData : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TYOXSimpleDiagramSkinData)
    std::string FontName;
    int FontHeight;
    TFontStyles FontStyle;
    TColor FontColor;
    TColor BGColor;
    TColor GridColor;
    // Has the same name as in TYOXTraffGraphicSkinData but another default, 0x00FFFF against
    // 0x008000, while GridColor defaults to the same grey in both.
    TColor AxisColor;
    TColor ActiveSectionColor;
    TColor LineSectionColor;
};

// type "yoxtreeview".
class TYOXExtTreeViewSkinData : public TspDataSkinControl {
    // Has a constructor written by hand, because DisabledFontColor starts with a system colour and
    // not with the 0 its key defaults to.
    SP_SKIN_DATA_CLASS(TYOXExtTreeViewSkinData)
    std::string FontName;
    int FontHeight;
    TFontStyles FontStyle;
    TColor FontColor;
    std::string RootItemFontName;
    int RootItemFontHeight;
    TFontStyles RootItemFontStyle;
    TColor RootItemFontColor;
    std::string SkinHeaderName;
    std::string SkinCheckBoxName;
    std::string SkinVScrollName;
    std::string SkinHScrollName;
    TColor ItemColor;
    TColor ItemSecondColor;
    TColor ItemActiveColor;
    TColor GridColor, LevelDrawColor;
    TColor TransparentColor;
    TColor ActiveFontColor;
    TColor SelectedFontColor, DisabledFontColor;
    // Just these two rectangles: the Select forms and check rectangles of TYOXTreeViewSkinData do
    // not exist here, and check boxes come from the object named in SkinCheckBoxName.
    TRect Expand, NotExpand;
};

// type "treecombobox".
class TYOXTreeComboBoxSkinData : public TspDataSkinControl {
    SP_SKIN_DATA_CLASS(TYOXTreeComboBoxSkinData)
    TPoint LTPoint, RBPoint;
    TRect FocusedSkinRect, DisabledSkinRect;
    std::string SkinExtTreeViewName;
    std::string SkinPanelName;
    std::string SkinButtonName;
    std::string FontName;
    int FontHeight;
    TFontStyles FontStyle;
    TColor FontColor;
    std::string EmptyFontName;
    int EmptyFontHeight;
    TFontStyles EmptyFontStyle;
    TColor EmptyFontColor;
    // Defaults to 1 and not to 0, so a skin that wants no offset has to say so.
    int LeftOffset;
    TRect TriangleSkinRect;
    // Has its own key and applies apart from any other colour of the class; the default is
    // 0xFF00FF.
    TColor TriangleTransparentColor;
};

// no type name of its own (written as its base's).
class TActionButtonSkinData : public TspDataSkinPanelControl {
    // LeftButton, CentralButton and RightButton are strings, while the similarly named
    // LeftScrollButton and RightScrollButton are rectangles.
    SP_SKIN_DATA_CLASS(TActionButtonSkinData)
    std::string LeftButton, CentralButton, RightButton;
    TRect LeftScrollButton, LeftScrollButtonPos, RightScrollButton, RightScrollButtonPos;
};

