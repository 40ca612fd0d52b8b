/*
 * Ties the members of the list, tree, view and gauge skin classes to the keys of a skin. A class's
 * OwnKeys hands its members to a TSkinKeys visitor, with the key's text and, for strings, numbers
 * and colours, a default; the visitor passed in decides what happens to them. A TSkinKeyDefaults
 * pass fills a new object with the defaults, as the two written-out constructors show. Those two
 * then change one value, so a new object differs from one loaded without that key. A member left
 * out of OwnKeys gets no value on this path.
 */
#include "Externals/Subprojects/YOXComponents/YOXListSkinData.h"

// TYOXMaskSpin::ChangeSkinData copies both names to its up-down control: SkinUpDownName becomes
// SkinDataName there and SkinButtonName becomes ButtonSkinName. A skin that names neither leads to
// objects called "vupdown" and "resizebutton".
SP_SKIN_DATA_DEFINE(TYOXMaskSpinSkinData, TspDataSkinEditControl)
void TYOXMaskSpinSkinData::OwnKeys(TSkinKeys& k)
{
    k.String("SkinUpDownName", SkinUpDownName, "vupdown");
    k.String("SkinButtonName", SkinButtonName, "resizebutton");
}

SP_SKIN_DATA_DEFINE(TYOXTraffGraphicSkinData, TspDataSkinCustomControl)
void TYOXTraffGraphicSkinData::OwnKeys(TSkinKeys& k)
{
    k.String("FontName", FontName, "Arial");
    k.FontStyles("FontStyle", FontStyle);
    // The default is 14 here, while the panel list, diagram and later tree classes use 12 for the
    // same key, so the font keys cannot simply be moved into one shared block.
    k.Integer("FontHeight", FontHeight, 14);
    k.Color("FontColor", FontColor, 0);
    // The axis falls back to green and the grid to grey, so the two stay apart when a skin sets no
    // colours.
    k.Color("AxisColor", AxisColor, 0x008000);
    k.Integer("AxisWidth", AxisWidth, 1);
    k.Color("GridColor", GridColor, 0x808080);
    k.Integer("GridWidth", GridWidth, 1);
}

// Nine keys describe one look: FrameRect, TransRect and CaptionRect, with an LT and an RB point
// after each. The same nine come back with the prefixes Act, Sel and Dis, which makes 36 keys in
// four blocks, so a key added to one block normally needs its counterpart in the other three.
// EmptyTransImage, TransparentColor and the two fonts exist once, without variants.
SP_SKIN_DATA_DEFINE(TYOXStoryBoardSkinData, TspDataSkinCustomControl)
void TYOXStoryBoardSkinData::OwnKeys(TSkinKeys& k)
{
    k.Rect("EmptyTransImage", EmptyTransImage);
    k.Rect("FrameRect", FrameRect);
    k.Point("FrameLTPoint", FrameLTPoint);
    k.Point("FrameRBPoint", FrameRBPoint);
    k.Rect("TransRect", TransRect);
    k.Point("TransLTPoint", TransLTPoint);
    k.Point("TransRBPoint", TransRBPoint);
    k.Rect("CaptionRect", CaptionRect);
    k.Point("CaptionLTPoint", CaptionLTPoint);
    k.Point("CaptionRBPoint", CaptionRBPoint);
    k.Rect("ActFrameRect", ActFrameRect);
    k.Point("ActFrameLTPoint", ActFrameLTPoint);
    k.Point("ActFrameRBPoint", ActFrameRBPoint);
    k.Rect("ActTransRect", ActTransRect);
    k.Point("ActTransLTPoint", ActTransLTPoint);
    k.Point("ActTransRBPoint", ActTransRBPoint);
    k.Rect("ActCaptionRect", ActCaptionRect);
    k.Point("ActCaptionLTPoint", ActCaptionLTPoint);
    k.Point("ActCaptionRBPoint", ActCaptionRBPoint);
    k.Rect("SelFrameRect", SelFrameRect);
    k.Point("SelFrameLTPoint", SelFrameLTPoint);
    k.Point("SelFrameRBPoint", SelFrameRBPoint);
    k.Rect("SelTransRect", SelTransRect);
    k.Point("SelTransLTPoint", SelTransLTPoint);
    k.Point("SelTransRBPoint", SelTransRBPoint);
    k.Rect("SelCaptionRect", SelCaptionRect);
    k.Point("SelCaptionLTPoint", SelCaptionLTPoint);
    k.Point("SelCaptionRBPoint", SelCaptionRBPoint);
    k.Rect("DisFrameRect", DisFrameRect);
    k.Point("DisFrameLTPoint", DisFrameLTPoint);
    k.Point("DisFrameRBPoint", DisFrameRBPoint);
    k.Rect("DisTransRect", DisTransRect);
    k.Point("DisTransLTPoint", DisTransLTPoint);
    k.Point("DisTransRBPoint", DisTransRBPoint);
    k.Rect("DisCaptionRect", DisCaptionRect);
    k.Point("DisCaptionLTPoint", DisCaptionLTPoint);
    k.Point("DisCaptionRBPoint", DisCaptionRBPoint);
    // Text and caption fonts are independent although their defaults are equal: a skin that sets
    // just the TextFont keys leaves the captions in black Arial, 14 high.
    k.String("TextFontName", TextFontName, "Arial");
    k.Integer("TextFontHeight", TextFontHeight, 14);
    k.FontStyles("TextFontStyle", TextFontStyle);
    k.Color("TextFontColor", TextFontColor, 0);
    k.String("CaptionFontName", CaptionFontName, "Arial");
    k.Integer("CaptionFontHeight", CaptionFontHeight, 14);
    k.FontStyles("CaptionFontStyle", CaptionFontStyle);
    k.Color("CaptionFontColor", CaptionFontColor, 0);
    // The default is black here, while both tree classes and the combo box triangle use 0xFF00FF.
    // A skin whose pictures are keyed on that colour has to set the key for this class.
    k.Color("TransparentColor", TransparentColor, 0);
}

SP_SKIN_DATA_DEFINE(TYOXDeviceSkinData, TspDataSkinCustomControl)
void TYOXDeviceSkinData::OwnKeys(TSkinKeys& k)
{
    k.Rect("DeviceRect", DeviceRect);
    k.Rect("ScreenRect", ScreenRect);
    k.Integer("AspectX", AspectX, 0);
    k.Integer("AspectY", AspectY, 0);
    k.Color("TransparentColor", TransparentColor, 0);
}

// Each side has six keys: a rectangle, a Cl rectangle and four points. Some names differ just by
// the order of their letters: RBTPoint belongs to the top and RTBPoint to the bottom, so take care
// when copying a block.
SP_SKIN_DATA_DEFINE(TYOXRelationTVSkinData, TspDataSkinCustomControl)
void TYOXRelationTVSkinData::OwnKeys(TSkinKeys& k)
{
    k.Rect("LeftRect", LeftRect);
    k.Rect("LeftClRect", LeftClRect);
    k.Point("LTLPoint", LTLPoint);
    k.Point("RTLPoint", RTLPoint);
    k.Point("LBLPoint", LBLPoint);
    k.Point("RBLPoint", RBLPoint);
    k.Rect("TopRect", TopRect);
    k.Rect("TopClRect", TopClRect);
    k.Point("LTTPoint", LTTPoint);
    k.Point("RTTPoint", RTTPoint);
    k.Point("LBTPoint", LBTPoint);
    k.Point("RBTPoint", RBTPoint);
    k.Rect("RightRect", RightRect);
    k.Rect("RightClRect", RightClRect);
    k.Point("LTRPoint", LTRPoint);
    k.Point("RTRPoint", RTRPoint);
    k.Point("LBRPoint", LBRPoint);
    k.Point("RBRPoint", RBRPoint);
    k.Rect("BottomRect", BottomRect);
    k.Rect("BottomClRect", BottomClRect);
    k.Point("LTBPoint", LTBPoint);
    k.Point("RTBPoint", RTBPoint);
    k.Point("LBBPoint", LBBPoint);
    k.Point("RBBPoint", RBBPoint);
    k.Rect("FootRect", FootRect);
    k.Color("TransparentColor", TransparentColor, 0);
}

SP_SKIN_DATA_DEFINE(TYOXDiskInfoViewSkinData, TspDataSkinCustomControl)
void TYOXDiskInfoViewSkinData::OwnKeys(TSkinKeys& k)
{
    k.Rect("FreeRect", FreeRect);
    k.Rect("UsedRect", UsedRect);
}

// The prefixes PT, PL and PWI split the keys into three blocks, and the item rectangles come in a
// plain, a Select and an Active form in each. PT and PL add text rectangles in the same three
// forms; PWI has none. PTTextClientRect and PWIClientRect have no PL counterpart, so the blocks
// cannot be produced from one list of endings.
SP_SKIN_DATA_DEFINE(TYOXThumbnailBrowserData, TspDataSkinCustomControl)
void TYOXThumbnailBrowserData::OwnKeys(TSkinKeys& k)
{
    k.Rect("PTItemRect", PTItemRect);
    k.Point("PTLTIPoint", PTLTIPoint);
    k.Point("PTRBIPoint", PTRBIPoint);
    k.Rect("PTSelectItemRect", PTSelectItemRect);
    k.Point("PTLTSIPoint", PTLTSIPoint);
    k.Point("PTRBSIPoint", PTRBSIPoint);
    k.Rect("PTActiveItemRect", PTActiveItemRect);
    // The active item's points are spelt TSA, but those of the active text are spelt TAT, as in
    // PTLTATPoint below. PL follows both spellings and PWI the first, so a key name guessed from
    // the other pattern would not match.
    k.Point("PTLTSAPoint", PTLTSAPoint);
    k.Point("PTRBSAPoint", PTRBSAPoint);
    k.Rect("PTTextRect", PTTextRect);
    k.Rect("PTTextClientRect", PTTextClientRect);
    k.Point("PTLTTPoint", PTLTTPoint);
    k.Point("PTRBTPoint", PTRBTPoint);
    k.Rect("PTSelectTextRect", PTSelectTextRect);
    k.Point("PTLTSTPoint", PTLTSTPoint);
    k.Point("PTRBSTPoint", PTRBSTPoint);
    k.Rect("PTActiveTextRect", PTActiveTextRect);
    k.Point("PTLTATPoint", PTLTATPoint);
    k.Point("PTRBATPoint", PTRBATPoint);
    k.Rect("PLItemRect", PLItemRect);
    k.Point("PLLTIPoint", PLLTIPoint);
    k.Point("PLRBIPoint", PLRBIPoint);
    k.Rect("PLSelectItemRect", PLSelectItemRect);
    k.Point("PLLTSIPoint", PLLTSIPoint);
    k.Point("PLRBSIPoint", PLRBSIPoint);
    k.Rect("PLActiveItemRect", PLActiveItemRect);
    k.Point("PLLTSAPoint", PLLTSAPoint);
    k.Point("PLRBSAPoint", PLRBSAPoint);
    k.Rect("PLTextRect", PLTextRect);
    k.Point("PLLTTPoint", PLLTTPoint);
    k.Point("PLRBTPoint", PLRBTPoint);
    k.Rect("PLSelectTextRect", PLSelectTextRect);
    k.Point("PLLTSTPoint", PLLTSTPoint);
    k.Point("PLRBSTPoint", PLRBSTPoint);
    k.Rect("PLActiveTextRect", PLActiveTextRect);
    k.Point("PLLTATPoint", PLLTATPoint);
    k.Point("PLRBATPoint", PLRBATPoint);
    k.Rect("PWIItemRect", PWIItemRect);
    k.Rect("PWIClientRect", PWIClientRect);
    k.Point("PWILTIPoint", PWILTIPoint);
    k.Point("PWIRBIPoint", PWIRBIPoint);
    k.Rect("PWISelectItemRect", PWISelectItemRect);
    k.Point("PWILTSIPoint", PWILTSIPoint);
    k.Point("PWIRBSIPoint", PWIRBSIPoint);
    k.Rect("PWIActiveItemRect", PWIActiveItemRect);
    k.Point("PWILTSAPoint", PWILTSAPoint);
    k.Point("PWIRBSAPoint", PWIRBSAPoint);
    k.Rect("ToInsertItemRect", ToInsertItemRect);
    k.Point("TIILTPoint", TIILTPoint);
    k.Point("TIIRBPoint", TIIRBPoint);
    k.String("PTFontName", PTFontName, "Arial");
    k.Integer("PTFontHeight", PTFontHeight, 14);
    k.FontStyles("PTFontStyle", PTFontStyle);
    k.Color("PTFontColor", PTFontColor, 0);
    k.String("PLFontName", PLFontName, "Arial");
    k.Integer("PLFontHeight", PLFontHeight, 14);
    k.FontStyles("PLFontStyle", PLFontStyle);
    k.Color("PLFontColor", PLFontColor, 0);
    // A second PL font, told from the first by the digit at the end of the key. It does not fall
    // back to the first one: without its own keys it is black Arial, 14 high, whatever PLFontName
    // says.
    k.String("PLFontName1", PLFontName1, "Arial");
    k.Integer("PLFontHeight1", PLFontHeight1, 14);
    k.FontStyles("PLFontStyle1", PLFontStyle1);
    k.Color("PLFontColor1", PLFontColor1, 0);
    k.Integer("FirstTextInterval", FirstTextInterval, 0);
    k.Integer("SecondTextInterval", SecondTextInterval, 0);
    // Both sides default to the same object name, so one "button" object serves left and right
    // until the skin names another.
    k.String("LeftButtonSkinDataName", LeftButtonSkinDataName, "button");
    k.String("RightButtonSkinDataName", RightButtonSkinDataName, "button");
}

// Written by hand because FontHeight starts at 12 while its key defaults to 14. The order matters:
// OwnKeys(defaults) writes 14 first and the assignment replaces it; the other way round the 12
// would be lost.
TYOXDiskInfoSkinData::TYOXDiskInfoSkinData(const std::string& name) : TspDataSkinCustomControl(name)
{
    TSkinKeyDefaults defaults;
    OwnKeys(defaults);
    // Values a new object starts with; a load gives the keys' defaults instead.
    FontHeight = 12;
}
// Goes with a constructor written by hand, as in TYOXExtTreeViewSkinData; the classes without one
// use SP_SKIN_DATA_DEFINE.
SP_SKIN_DATA_IO(TYOXDiskInfoSkinData, TspDataSkinCustomControl)
void TYOXDiskInfoSkinData::OwnKeys(TSkinKeys& k)
{
    // The four font keys are in lower case in this class, unlike the member names and unlike the
    // font keys of the other classes, so the key text cannot be copied from the members.
    k.String("fontname", FontName, "Arial");
    k.Integer("fontheight", FontHeight, 14);
    k.FontStyles("fontstyle", FontStyle);
    k.Color("fontcolor", FontColor, 0);
    // Used, Free and Remaining each come as an L, an M and an R rectangle, nine in total, and have
    // one Legend rectangle apiece at the end.
    k.Rect("UsedLRect", UsedLRect);
    k.Rect("UsedMRect", UsedMRect);
    k.Rect("UsedRRect", UsedRRect);
    k.Rect("FreeLRect", FreeLRect);
    k.Rect("FreeMRect", FreeMRect);
    k.Rect("FreeRRect", FreeRRect);
    k.Rect("RemainingLRect", RemainingLRect);
    k.Rect("RemainingMRect", RemainingMRect);
    k.Rect("RemainingRRect", RemainingRRect);
    k.Rect("LegendUsedRect", LegendUsedRect);
    k.Rect("LegendFreeRect", LegendFreeRect);
    k.Rect("LegendRemainingRect", LegendRemainingRect);
}

SP_SKIN_DATA_DEFINE(TYOXTreeViewSkinData, TspDataSkinTreeView)
void TYOXTreeViewSkinData::OwnKeys(TSkinKeys& k)
{
    k.String("SkinHeaderName", SkinHeaderName, "resizebutton");
    k.String("SkinVScrollName", SkinVScrollName, "vscrollbar");
    k.String("SkinHScrollName", SkinHScrollName, "hscrollbar");
    k.Color("LineColor", LineColor, 0x808080);
    k.Color("ActiveLineColor", ActiveLineColor, SystemColor(19));
    k.Color("GridColor", GridColor, 0);
    k.Color("LevelDrawColor", LevelDrawColor, 0);
    // Some spellings differ from TYOXExtTreeViewSkinData, which has TransparentColor,
    // ActiveFontColor and SelectedFontColor where this class has Transparent, FontActiveColor and
    // FontSelectedColor. A skin section copied from one type to the other needs these keys
    // renamed.
    k.Color("Transparent", Transparent, 0xFF00FF);
    k.Color("FontActiveColor", FontActiveColor, 0xFF0000);
    k.Color("FontSelectedColor", FontSelectedColor, 0);
    k.Rect("Expand", Expand);
    k.Rect("NotExpand", NotExpand);
    k.Rect("SelectExpand", SelectExpand);
    k.Rect("SelectNotExpand", SelectNotExpand);
    // Three check states, NotChecked, AllChecked and Checked, are repeated with the prefixes Click
    // and Active, giving nine rectangles. Expand and NotExpand have a Select form but no Click or
    // Active one.
    k.Rect("NotChecked", NotChecked);
    k.Rect("AllChecked", AllChecked);
    k.Rect("Checked", Checked);
    k.Rect("ClickNotChecked", ClickNotChecked);
    k.Rect("ClickAllChecked", ClickAllChecked);
    k.Rect("ClickChecked", ClickChecked);
    k.Rect("ActiveNotChecked", ActiveNotChecked);
    k.Rect("ActiveAllChecked", ActiveAllChecked);
    k.Rect("ActiveChecked", ActiveChecked);
}

SP_SKIN_DATA_DEFINE(TYOXBoundlessSliderSkinData, TspDataSkinCustomControl)
void TYOXBoundlessSliderSkinData::OwnKeys(TSkinKeys& k)
{
    // Rectangles and points are passed without a default, here and in the other classes, so what a
    // missing key leaves behind is up to the visitor.
    k.Rect("ThumbRect", ThumbRect);
    k.Point("ThumbLT", ThumbLT);
    k.Point("ThumbRB", ThumbRB);
    k.Rect("ProgressArea", ProgressArea);
}

SP_SKIN_DATA_DEFINE(TYOXPanelListViewSkinData, TspDataSkinCustomControl)
void TYOXPanelListViewSkinData::OwnKeys(TSkinKeys& k)
{
    // The same default as in both tree classes, so the three kinds of header share one skin object
    // unless a skin names another.
    k.String("SkinHeaderName", SkinHeaderName, "resizebutton");
    k.String("SkinCheckBoxName", SkinCheckBoxName, "checkbox");
    k.String("SkinVScrollName", SkinVScrollName, "vscrollbar");
    k.String("FontName", FontName, "Arial");
    k.Integer("FontHeight", FontHeight, 12);
    k.FontStyles("FontStyle", FontStyle);
    k.Color("FontColor", FontColor, 0);
    k.Color("ItemColor", ItemColor, 0xFFFFFF);
    k.Color("ItemSecondColor", ItemSecondColor, 0x808080);
    k.Color("ItemActiveColor", ItemActiveColor, SystemColor(19));
    k.Color("GridColor", GridColor, 0);
}

// The defaults suit a dark picture: BGColor is black, the text white, the grid mid grey and the
// section line a lighter grey. A skin that sets just a light BGColor keeps the white text, so
// FontColor should be set along with it.
SP_SKIN_DATA_DEFINE(TYOXSimpleDiagramSkinData, TspDataSkinCustomControl)
void TYOXSimpleDiagramSkinData::OwnKeys(TSkinKeys& k)
{
    k.String("FontName", FontName, "Arial");
    k.Integer("FontHeight", FontHeight, 12);
    k.FontStyles("FontStyle", FontStyle);
    k.Color("FontColor", FontColor, 0xFFFFFF);
    k.Color("BGColor", BGColor, 0);
    k.Color("GridColor", GridColor, 0x808080);
    k.Color("AxisColor", AxisColor, 0x00FFFF);
    k.Color("ActiveSectionColor", ActiveSectionColor, 0x323232);
    k.Color("LineSectionColor", LineSectionColor, 0xC0C0C0);
}

// DisabledFontColor is assigned after OwnKeys(defaults), which has just written 0 to it; swapped,
// the system colour would be overwritten. The call runs this class's own list, so keys of the base
// class are not filled by it.
TYOXExtTreeViewSkinData::TYOXExtTreeViewSkinData(const std::string& name) : TspDataSkinControl(name)
{
    TSkinKeyDefaults defaults;
    OwnKeys(defaults);
    // Values a new object starts with; a load gives the keys' defaults instead.
    DisabledFontColor = SystemColor(16);
}
SP_SKIN_DATA_IO(TYOXExtTreeViewSkinData, TspDataSkinControl)
void TYOXExtTreeViewSkinData::OwnKeys(TSkinKeys& k)
{
    k.String("FontName", FontName, "Arial");
    k.Integer("FontHeight", FontHeight, 12);
    k.FontStyles("FontStyle", FontStyle);
    k.Color("FontColor", FontColor, 0);
    // Root items have a full font of their own. Its defaults equal those of the plain font, but a
    // skin that changes just FontName leaves the root items in Arial.
    k.String("RootItemFontName", RootItemFontName, "Arial");
    k.Integer("RootItemFontHeight", RootItemFontHeight, 12);
    k.FontStyles("RootItemFontStyle", RootItemFontStyle);
    k.Color("RootItemFontColor", RootItemFontColor, 0);
    k.String("SkinHeaderName", SkinHeaderName, "resizebutton");
    k.String("SkinCheckBoxName", SkinCheckBoxName, "checkbox");
    k.String("SkinVScrollName", SkinVScrollName, "vscrollbar");
    k.String("SkinHScrollName", SkinHScrollName, "hscrollbar");
    k.Color("ItemColor", ItemColor, 0xFFFFFF);
    k.Color("ItemSecondColor", ItemSecondColor, 0x808080);
    k.Color("ItemActiveColor", ItemActiveColor, SystemColor(19));
    k.Color("GridColor", GridColor, 0);
    k.Color("LevelDrawColor", LevelDrawColor, 0);
    k.Color("TransparentColor", TransparentColor, 0xFF00FF);
    k.Color("ActiveFontColor", ActiveFontColor, 0xFF0000);
    k.Color("SelectedFontColor", SelectedFontColor, 0);
    // A load without this key gives 0, the same as FontColor, so disabled items can be told apart
    // by colour only if the skin sets it.
    k.Color("DisabledFontColor", DisabledFontColor, 0);
    k.Rect("Expand", Expand);
    k.Rect("NotExpand", NotExpand);
}

SP_SKIN_DATA_DEFINE(TYOXTreeComboBoxSkinData, TspDataSkinControl)
void TYOXTreeComboBoxSkinData::OwnKeys(TSkinKeys& k)
{
    k.Point("LTPoint", LTPoint);
    k.Point("RBPoint", RBPoint);
    k.Rect("FocusedSkinRect", FocusedSkinRect);
    k.Rect("DisabledSkinRect", DisabledSkinRect);
    // The combo box refers to three other skin objects by name. A skin that calls them something
    // else has to set these keys as well, or the names kept here will not match its objects.
    k.String("SkinExtTreeViewName", SkinExtTreeViewName, "YOXExtTreeView");
    k.String("SkinPanelName", SkinPanelName, "panel");
    k.String("SkinButtonName", SkinButtonName, "button");
    k.String("FontName", FontName, "Arial");
    k.Integer("FontHeight", FontHeight, 12);
    k.FontStyles("FontStyle", FontStyle);
    k.Color("FontColor", FontColor, 0);
    // The Empty font does not inherit from the Font keys above; it starts with equal defaults and
    // has to be set separately when the plain font changes.
    k.String("EmptyFontName", EmptyFontName, "Arial");
    k.Integer("EmptyFontHeight", EmptyFontHeight, 12);
    k.FontStyles("EmptyFontStyle", EmptyFontStyle);
    k.Color("EmptyFontColor", EmptyFontColor, 0);
    k.Integer("LeftOffset", LeftOffset, 1);
    k.Rect("TriangleSkinRect", TriangleSkinRect);
    k.Color("TriangleTransparentColor", TriangleTransparentColor, 0xFF00FF);
}

// The three button keys hold strings and share the default "button". The two scroll buttons are
// given as rectangles instead, each with a second Pos rectangle.
SP_SKIN_DATA_DEFINE(TActionButtonSkinData, TspDataSkinPanelControl)
void TActionButtonSkinData::OwnKeys(TSkinKeys& k)
{
    k.String("LeftButton", LeftButton, "button");
    k.String("CentralButton", CentralButton, "button");
    k.String("RightButton", RightButton, "button");
    k.Rect("LeftScrollButton", LeftScrollButton);
    k.Rect("LeftScrollButtonPos", LeftScrollButtonPos);
    k.Rect("RightScrollButton", RightScrollButton);
    k.Rect("RightScrollButtonPos", RightScrollButtonPos);
}

