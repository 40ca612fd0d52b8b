/*
 * Ties the fields of every skin-data class to their keys in a skin file. Each class lists its keys
 * once in OwnKeys, and the TSkinKeys object passed in decides what happens to them: the root class
 * hands its list to a defaults setter on construction, to a reader in LoadFromFile and to a writer
 * in SaveToFile. A class lists only what it adds to its base, and SP_SKIN_DATA_DEFINE names both
 * before each list. Since the same strings serve reading and writing, changing a key or its
 * default changes how existing skins load.
 */
#include "platform/skin/SkinDataControls.h"

#include "platform/skin/IniFiles.h"

namespace {
// The pack's usual group of four font keys.
void FontKeys(TSkinKeys& k, std::string& name, int& height, TFontStyles& style, TColor& color)
{
    // The fields come in by reference, so one call can set, read or write them. A skin that omits
    // the name and height gets Arial at 14; style and colour pass no default here and rely on the
    // one TSkinKeys declares.
    k.String("fontname", name, "Arial");
    k.Integer("fontheight", height, 14);
    k.FontStyles("fontstyle", style);
    k.Color("fontcolor", color);
}
}  // namespace

// --- Bases ------------------------------------------------------------------------------------

TspDataSkinControl::TspDataSkinControl(const std::string& name) : IDName(name)
{
    // Gives the fields their defaults before any file is read, so an object made in code starts
    // out like one loaded from an empty section. While this constructor runs, the derived part
    // does not exist yet, so only this class's own keys can be handled here.
    TSkinKeyDefaults defaults;
    OwnKeys(defaults);
}

TspDataSkinControl::~TspDataSkinControl() = default;

void TspDataSkinControl::OwnKeys(TSkinKeys& k)
{
    // -1 stands for no picture; the check after a load in TspSkinData lets it pass and reports any
    // other index without a picture.
    k.Integer("pictureindex", PictureIndex, -1);
    k.Integer("maskpictureindex", MaskPictureIndex, -1);
    k.Integer("cursorindex", CursorIndex, -1);
    k.Rect("skinrect", SkinRect);
}

// Lets a caller run a walker of its own over the keys, beside the three used here.
void TspDataSkinControl::WalkKeys(TSkinKeys& keys) { OwnKeys(keys); }

void TspDataSkinControl::LoadFromFile(TCustomIniFile* ini)
{
    // The object's name is also its section name, so IDName has to be set before loading. Keys of
    // other sections are not looked at.
    TSkinKeyReader reader(ini, IDName);
    OwnKeys(reader);
}

void TspDataSkinControl::SaveToFile(TCustomIniFile* ini)
{
    // Clears out keys left from an earlier save that this object no longer writes. It also means
    // that two objects of one name would wipe each other, which is why TspSkinData::WriteCtrls
    // saves only the first and refuses names of the skin's own sections.
    ini->EraseSection(IDName);
    TSkinKeyWriter writer(ini, IDName);
    OwnKeys(writer);
}

// The common base of all the classes below: corner points, client area and stretching. Keys such
// as "clientrect" therefore hold for each of them and are not repeated in their lists.
SP_SKIN_DATA_DEFINE(TspDataSkinCustomControl, TspDataSkinControl)
void TspDataSkinCustomControl::OwnKeys(TSkinKeys& k)
{
    k.Point("lefttoppoint", LTPoint);
    k.Point("righttoppoint", RTPoint);
    k.Point("leftbottompoint", LBPoint);
    k.Point("rightbottompoint", RBPoint);
    k.Rect("clientrect", ClientRect);
    k.Bool("leftstretch", LeftStretch);
    k.Bool("topstretch", TopStretch);
    k.Bool("rightstretch", RightStretch);
    k.Bool("bottomstretch", BottomStretch);
    k.Bool("stretcheffect", StretchEffect);
    k.Integer("stretchtype", StretchType, 0);
}

// --- Pack classes -------------------------------------------------------------------------------

SP_SKIN_DATA_DEFINE(TspDataSkinSlider, TspDataSkinCustomControl)
void TspDataSkinSlider::OwnKeys(TSkinKeys& k)
{
    k.Rect("thumbrect", ThumbRect);
    k.Rect("activethumbrect", ActiveThumbRect);
    k.Rect("trackarea", TrackArea);
}

// Adds two colours and no areas of its own; the rectangle and pictures come from the bases.
SP_SKIN_DATA_DEFINE(TspDataSkinBevel, TspDataSkinCustomControl)
void TspDataSkinBevel::OwnKeys(TSkinKeys& k)
{
    k.Color("lightcolor", LightColor);
    k.Color("darkcolor", DarkColor);
}

SP_SKIN_DATA_DEFINE(TspDataSkinPanelControl, TspDataSkinCustomControl)
void TspDataSkinPanelControl::OwnKeys(TSkinKeys& k)
{
    k.Rect("captionrect", CaptionRect);
    // No default is given, unlike "stretchtype" above; the fallback is the one declared with
    // TSkinKeys::Integer.
    k.Integer("alignment", Alignment);
    FontKeys(k, FontName, FontHeight, FontStyle, FontColor);
}

// Shares "captionrect" and the font group with the plain panel, yet derives from the common base
// and not from it, so a search for a TspDataSkinPanelControl does not find this one.
SP_SKIN_DATA_DEFINE(TspDataSkinExPanelControl, TspDataSkinCustomControl)
void TspDataSkinExPanelControl::OwnKeys(TSkinKeys& k)
{
    k.Rect("rollbuttonrect", RollButtonRect);
    k.Rect("activerollbuttonrect", ActiveRollButtonRect);
    k.Rect("captionrect", CaptionRect);
    FontKeys(k, FontName, FontHeight, FontStyle, FontColor);
}

SP_SKIN_DATA_DEFINE(TspDataSkinMenuButtonControl, TspDataSkinCustomControl)
void TspDataSkinMenuButtonControl::OwnKeys(TSkinKeys& k)
{
    k.Rect("trackbuttonrect", TrackButtonRect);
    k.Rect("activetrackbuttonrect", ActiveTrackButtonRect);
    k.Rect("downtrackbuttonrect", DownTrackButtonRect);
}

// "skinrect" already comes from the root class, so only the active, down and disabled areas are
// added. The colours follow the same pattern: "fontcolor" comes with the font group, the other
// three are listed singly.
SP_SKIN_DATA_DEFINE(TspDataSkinButtonControl, TspDataSkinCustomControl)
void TspDataSkinButtonControl::OwnKeys(TSkinKeys& k)
{
    k.Rect("activeskinrect", ActiveSkinRect);
    k.Rect("downskinrect", DownSkinRect);
    k.Rect("disabledskinrect", DisabledSkinRect);
    FontKeys(k, FontName, FontHeight, FontStyle, FontColor);
    k.Color("activefontcolor", ActiveFontColor);
    k.Color("downfontcolor", DownFontColor);
    k.Color("disabledfontcolor", DisabledFontColor);
}

// The first two rectangles use the same keys as TspDataSkinCheckListBox. They cannot clash in a
// file, because every object has its own section.
SP_SKIN_DATA_DEFINE(TspDataSkinCheckRadioControl, TspDataSkinCustomControl)
void TspDataSkinCheckRadioControl::OwnKeys(TSkinKeys& k)
{
    k.Rect("checkimagerect", CheckImageRect);
    k.Rect("uncheckimagerect", UnCheckImageRect);
    k.Rect("activecheckimagerect", ActiveCheckImageRect);
    k.Rect("activeuncheckimagerect", ActiveUnCheckImageRect);
    FontKeys(k, FontName, FontHeight, FontStyle, FontColor);
    k.Color("activefontcolor", ActiveFontColor);
}

SP_SKIN_DATA_DEFINE(TspDataSkinGaugeControl, TspDataSkinCustomControl)
void TspDataSkinGaugeControl::OwnKeys(TSkinKeys& k)
{
    k.Rect("progressarea", ProgressArea);
    k.Rect("progressrect", ProgressRect);
}

// Adds no keys, but the empty body is needed since the class has an OwnKeys of its own. A new
// splitter key would go here.
SP_SKIN_DATA_DEFINE(TspDataSkinSplitterControl, TspDataSkinCustomControl)
void TspDataSkinSplitterControl::OwnKeys(TSkinKeys&) {}

SP_SKIN_DATA_DEFINE(TspDataSkinTrackBarControl, TspDataSkinCustomControl)
void TspDataSkinTrackBarControl::OwnKeys(TSkinKeys& k)
{
    k.Rect("trackarea", TrackArea);
    k.Rect("buttonrect", ButtonRect);
    k.Rect("activebuttonrect", ActiveButtonRect);
    k.Bool("vertical", Vertical);
}

SP_SKIN_DATA_DEFINE(TspDataSkinLabelControl, TspDataSkinCustomControl)
void TspDataSkinLabelControl::OwnKeys(TSkinKeys& k) { FontKeys(k, FontName, FontHeight, FontStyle, FontColor); }

// Differs from the label above only by the active colour, which is why it is a class of its own.
SP_SKIN_DATA_DEFINE(TspDataSkinStdLabelControl, TspDataSkinCustomControl)
void TspDataSkinStdLabelControl::OwnKeys(TSkinKeys& k)
{
    FontKeys(k, FontName, FontHeight, FontStyle, FontColor);
    k.Color("activefontcolor", ActiveFontColor);
}

SP_SKIN_DATA_DEFINE(TspDataSkinBitLabelControl, TspDataSkinCustomControl)
void TspDataSkinBitLabelControl::OwnKeys(TSkinKeys& k)
{
    k.Rect("skintextrect", SkinTextRect);
    k.Integer("symbolwidth", SymbolWidth);
    k.Integer("symbolheight", SymbolHeight);
}

// This class, the frame gauge and the animation below all store "framescount", each in a field of
// its own, so a change to the key has to be made in all three.
SP_SKIN_DATA_DEFINE(TspDataSkinFrameRegulator, TspDataSkinCustomControl)
void TspDataSkinFrameRegulator::OwnKeys(TSkinKeys& k) { k.Integer("framescount", FramesCount); }

SP_SKIN_DATA_DEFINE(TspDataSkinFrameGauge, TspDataSkinCustomControl)
void TspDataSkinFrameGauge::OwnKeys(TSkinKeys& k) { k.Integer("framescount", FramesCount); }

SP_SKIN_DATA_DEFINE(TspDataSkinAnimateControl, TspDataSkinCustomControl)
void TspDataSkinAnimateControl::OwnKeys(TSkinKeys& k)
{
    k.Integer("framescount", FramesCount);
    k.Integer("timerinterval", TimerInterval);
}

// The key is the state followed by the button, which reads oddly for the lower one:
// "downupbuttonrect" is the up button when down, "downbuttonrect" the down button at rest and
// "downdownbuttonrect" the down button when down.
SP_SKIN_DATA_DEFINE(TspDataSkinUpDownControl, TspDataSkinCustomControl)
void TspDataSkinUpDownControl::OwnKeys(TSkinKeys& k)
{
    k.Rect("upbuttonrect", UpButtonRect);
    k.Rect("activeupbuttonrect", ActiveUpButtonRect);
    k.Rect("downupbuttonrect", DownUpButtonRect);
    k.Rect("downbuttonrect", DownButtonRect);
    k.Rect("activedownbuttonrect", ActiveDownButtonRect);
    k.Rect("downdownbuttonrect", DownDownButtonRect);
}

SP_SKIN_DATA_DEFINE(TspDataSkinSwitchControl, TspDataSkinCustomControl)
void TspDataSkinSwitchControl::OwnKeys(TSkinKeys& k) { k.Rect("activeskinrect", ActiveSkinRect); }

SP_SKIN_DATA_DEFINE(TspDataSkinGridControl, TspDataSkinCustomControl)
void TspDataSkinGridControl::OwnKeys(TSkinKeys& k)
{
    k.Color("bgcolor", BGColor);
    k.Color("fixedbgcolor", FixedBGColor);
    k.Color("linescolor", LinesColor);
}

SP_SKIN_DATA_DEFINE(TspDataSkinTabControl, TspDataSkinCustomControl)
void TspDataSkinTabControl::OwnKeys(TSkinKeys& k)
{
    k.Rect("tabrect", TabRect);
    k.Rect("activetabrect", ActiveTabRect);
    k.Rect("focustabrect", FocusTabRect);
}

// A section without the key yields "menuitem", so the field is filled even in a sparse skin.
SP_SKIN_DATA_DEFINE(TspDataSkinMainMenuBar, TspDataSkinCustomControl)
void TspDataSkinMainMenuBar::OwnKeys(TSkinKeys& k) { k.String("itemname", ItemName, "menuitem"); }

SP_SKIN_DATA_DEFINE(TspDataSkinControlBar, TspDataSkinCustomControl)
void TspDataSkinControlBar::OwnKeys(TSkinKeys& k) { k.Rect("itemrect", ItemRect); }

SP_SKIN_DATA_DEFINE(TspDataSkinMemoControl, TspDataSkinCustomControl)
void TspDataSkinMemoControl::OwnKeys(TSkinKeys& k)
{
    FontKeys(k, FontName, FontHeight, FontStyle, FontColor);
    k.Color("bgcolor", BGColor);
}

// Read by TspSkinCustomEdit, which finds the object by name and casts it to this class. It takes
// the name and height of the font and the normal and disabled colours from here; an object of
// another class under that name leaves the edit with its standard palette.
SP_SKIN_DATA_DEFINE(TspDataSkinEditControl, TspDataSkinCustomControl)
void TspDataSkinEditControl::OwnKeys(TSkinKeys& k)
{
    k.Rect("activeskinrect", ActiveSkinRect);
    FontKeys(k, FontName, FontHeight, FontStyle, FontColor);
    k.Color("activefontcolor", ActiveFontColor);
    k.Color("disabledfontcolor", DisabledFontColor);
}

SP_SKIN_DATA_DEFINE(TspDataSkinCheckListBox, TspDataSkinCustomControl)
void TspDataSkinCheckListBox::OwnKeys(TSkinKeys& k)
{
    k.Rect("checkimagerect", CheckImageRect);
    k.Rect("uncheckimagerect", UnCheckImageRect);
}

// The focused item has its own area and colour but shares the one font name, height and style of
// the group.
SP_SKIN_DATA_DEFINE(TspDataSkinListBox, TspDataSkinCustomControl)
void TspDataSkinListBox::OwnKeys(TSkinKeys& k)
{
    k.Rect("itemrect", ItemRect);
    k.Rect("focusitemrect", FocusItemRect);
    FontKeys(k, FontName, FontHeight, FontStyle, FontColor);
    k.Color("focusfontcolor", FocusFontColor);
}

// Here "downbuttonrect" is the pressed state of the single button, whereas in the up-down and
// scroll bar classes the same key means the down button at rest.
SP_SKIN_DATA_DEFINE(TspDataSkinComboBox, TspDataSkinCustomControl)
void TspDataSkinComboBox::OwnKeys(TSkinKeys& k)
{
    k.Rect("buttonrect", ButtonRect);
    k.Rect("activebuttonrect", ActiveButtonRect);
    k.Rect("downbuttonrect", DownButtonRect);
    FontKeys(k, FontName, FontHeight, FontStyle, FontColor);
}

// The six button keys match those of TspDataSkinUpDownControl, with the track and three thumb
// states added. They are repeated here because the two classes share only the common base.
SP_SKIN_DATA_DEFINE(TspDataSkinScrollBarControl, TspDataSkinCustomControl)
void TspDataSkinScrollBarControl::OwnKeys(TSkinKeys& k)
{
    k.Rect("trackarea", TrackArea);
    k.Rect("upbuttonrect", UpButtonRect);
    k.Rect("activeupbuttonrect", ActiveUpButtonRect);
    k.Rect("downupbuttonrect", DownUpButtonRect);
    k.Rect("downbuttonrect", DownButtonRect);
    k.Rect("activedownbuttonrect", ActiveDownButtonRect);
    k.Rect("downdownbuttonrect", DownDownButtonRect);
    k.Rect("thumbrect", ThumbRect);
    k.Rect("activethumbrect", ActiveThumbRect);
    k.Rect("downthumbrect", DownThumbRect);
}

// The fallback name is "vupdown"; the object holds just this text, not a pointer to anything.
SP_SKIN_DATA_DEFINE(TspDataSkinSpinEditControl, TspDataSkinCustomControl)
void TspDataSkinSpinEditControl::OwnKeys(TSkinKeys& k) { k.String("updownname", UpDownName, "vupdown"); }

// Like the splitter, it has nothing beyond the common keys.
SP_SKIN_DATA_DEFINE(TspDataSkinScrollBoxControl, TspDataSkinCustomControl)
void TspDataSkinScrollBoxControl::OwnKeys(TSkinKeys&) {}

SP_SKIN_DATA_DEFINE(TspDataSkinTreeView, TspDataSkinCustomControl)
void TspDataSkinTreeView::OwnKeys(TSkinKeys& k)
{
    FontKeys(k, FontName, FontHeight, FontStyle, FontColor);
    k.Color("bgcolor", BGColor);
    k.Rect("expandimagerect", ExpandImageRect);
    k.Rect("noexpandimagerect", NoExpandImageRect);
}

// Stores the same keys as the memo and the rich edit. They remain separate classes, so
// TspSkinData::FindCtrl, which casts to the class asked for, tells them apart.
SP_SKIN_DATA_DEFINE(TspDataSkinListView, TspDataSkinCustomControl)
void TspDataSkinListView::OwnKeys(TSkinKeys& k)
{
    FontKeys(k, FontName, FontHeight, FontStyle, FontColor);
    k.Color("bgcolor", BGColor);
}

// A key added here for rich edits alone does not reach the memo or the list view, as neither
// derives from this class.
SP_SKIN_DATA_DEFINE(TspDataSkinRichEdit, TspDataSkinCustomControl)
void TspDataSkinRichEdit::OwnKeys(TSkinKeys& k)
{
    FontKeys(k, FontName, FontHeight, FontStyle, FontColor);
    k.Color("bgcolor", BGColor);
}
