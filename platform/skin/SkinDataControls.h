// Skin-data objects: the drawing description of one kind of control inside a skin (which
// picture, which rectangles of it, which colours and fonts). Each object reads and writes the
// section named by its IDName; the skin data object keeps them in its control list.
//
// Every class walks its own keys in write order through OwnKeys (see TSkinKeys); the
// constructor sets their defaults, LoadFromFile reads them after the base's keys, SaveToFile
// writes them after the base has erased the section and written its own.
//
// A pack class may derive only from classes that come later in the control table's type order
// (SkinControlTypes.h), or a derived object would be written under its base's type name.
#pragma once

#include "platform/skin/SkinValues.h"

#include <string>

class TCustomIniFile;

// Declares the constructor and the load and save overrides of a skin-data class.
#define SP_SKIN_DATA_CLASS(Class)                          \
public:                                                    \
    explicit Class(const std::string& name);               \
    void LoadFromFile(TCustomIniFile* ini) override;       \
    void SaveToFile(TCustomIniFile* ini) override;         \
    void WalkKeys(TSkinKeys& keys) override;               \
                                                           \
private:                                                   \
    void OwnKeys(TSkinKeys& keys);                         \
                                                           \
public:

// Defines load and save of a class declared with SP_SKIN_DATA_CLASS over its base.
#define SP_SKIN_DATA_IO(Class, Base)                                  \
    void Class::LoadFromFile(TCustomIniFile* ini)                     \
    {                                                                 \
        Base::LoadFromFile(ini);                                      \
        TSkinKeyReader reader(ini, IDName);                           \
        OwnKeys(reader);                                              \
    }                                                                 \
    void Class::SaveToFile(TCustomIniFile* ini)                       \
    {                                                                 \
        Base::SaveToFile(ini);                                        \
        TSkinKeyWriter writer(ini, IDName);                           \
        OwnKeys(writer);                                              \
    }                                                                 \
    void Class::WalkKeys(TSkinKeys& keys)                             \
    {                                                                 \
        Base::WalkKeys(keys);                                         \
        OwnKeys(keys);                                                \
    }

// Defines the constructor (every own key at its default) plus load and save.
#define SP_SKIN_DATA_DEFINE(Class, Base)           \
    Class::Class(const std::string& name) : Base(name) \
    {                                              \
        TSkinKeyDefaults defaults;                 \
        OwnKeys(defaults);                         \
    }                                              \
    SP_SKIN_DATA_IO(Class, Base)

// The root of all skin-data classes: keys "pictureindex", "maskpictureindex", "cursorindex"
// and "skinrect".
class TspDataSkinControl {
public:
    explicit TspDataSkinControl(const std::string& name);
    virtual ~TspDataSkinControl();
    TspDataSkinControl(const TspDataSkinControl&) = delete;
    TspDataSkinControl& operator=(const TspDataSkinControl&) = delete;

    // Reads the keys from the section named IDName; missing keys take their defaults.
    virtual void LoadFromFile(TCustomIniFile* ini);
    // Erases the section named IDName, then writes every key.
    virtual void SaveToFile(TCustomIniFile* ini);
    // Walks every key of the object's class, the base's first, with the fields that hold them.
    virtual void WalkKeys(TSkinKeys& keys);

    std::string IDName;
    int PictureIndex = -1;
    int MaskPictureIndex = -1;
    int CursorIndex = -1;
    TRect SkinRect;

private:
    void OwnKeys(TSkinKeys& keys);
};

// How the client part of a nine-part image is scaled ("stretchtype"): 0 full stretch.
// The corner points are the inner corners of the four fixed corner pieces inside SkinRect,
// relative to its top-left; ClientRect is the part between them that stretches.
class TspDataSkinCustomControl : public TspDataSkinControl {
    SP_SKIN_DATA_CLASS(TspDataSkinCustomControl)
    TPoint LTPoint, RTPoint, LBPoint, RBPoint;
    TRect ClientRect;
    bool LeftStretch = false, TopStretch = false, RightStretch = false, BottomStretch = false;
    bool StretchEffect = false;
    int StretchType = 0;
};

// --- The pack's classes, one per pack type name ----------------------------------------------
// Their own keys are lower case, as the pack's base keys are.

class TspDataSkinSlider : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinSlider)
    TRect ThumbRect, ActiveThumbRect, TrackArea;
};

class TspDataSkinBevel : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinBevel)
    TColor LightColor = 0, DarkColor = 0;
};

// A panel with an optional caption.
class TspDataSkinPanelControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinPanelControl)
    TRect CaptionRect;
    int Alignment = 0;
    std::string FontName;
    int FontHeight = 14;
    TFontStyles FontStyle;
    TColor FontColor = 0;
};

class TspDataSkinExPanelControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinExPanelControl)
    TRect RollButtonRect, ActiveRollButtonRect, CaptionRect;
    std::string FontName;
    int FontHeight = 14;
    TFontStyles FontStyle;
    TColor FontColor = 0;
};

class TspDataSkinMenuButtonControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinMenuButtonControl)
    TRect TrackButtonRect, ActiveTrackButtonRect, DownTrackButtonRect;
};

// A push button: the normal image is SkinRect, the hovered and pressed ones these rects, all
// from the same picture and drawn with the base's corner points and client rect.
class TspDataSkinButtonControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinButtonControl)
    TRect ActiveSkinRect, DownSkinRect, DisabledSkinRect;
    std::string FontName;
    int FontHeight = 14;
    TFontStyles FontStyle;
    TColor FontColor = 0, ActiveFontColor = 0, DownFontColor = 0, DisabledFontColor = 0;
};

class TspDataSkinCheckRadioControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinCheckRadioControl)
    TRect CheckImageRect, UnCheckImageRect, ActiveCheckImageRect, ActiveUnCheckImageRect;
    std::string FontName;
    int FontHeight = 14;
    TFontStyles FontStyle;
    TColor FontColor = 0, ActiveFontColor = 0;
};

class TspDataSkinGaugeControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinGaugeControl)
    TRect ProgressArea, ProgressRect;
};

class TspDataSkinSplitterControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinSplitterControl)
};

class TspDataSkinTrackBarControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinTrackBarControl)
    TRect TrackArea, ButtonRect, ActiveButtonRect;
    bool Vertical = false;
};

// A label drawn on a skinned background (the base's picture, rects and points).
class TspDataSkinLabelControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinLabelControl)
    std::string FontName;
    int FontHeight = 14;
    TFontStyles FontStyle;
    TColor FontColor = 0;
};

// A plain text label; links use the active colour.
class TspDataSkinStdLabelControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinStdLabelControl)
    std::string FontName;
    int FontHeight = 14;
    TFontStyles FontStyle;
    TColor FontColor = 0, ActiveFontColor = 0;
};

class TspDataSkinBitLabelControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinBitLabelControl)
    TRect SkinTextRect;
    int SymbolWidth = 0, SymbolHeight = 0;
};

class TspDataSkinFrameRegulator : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinFrameRegulator)
    int FramesCount = 0;
};

class TspDataSkinFrameGauge : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinFrameGauge)
    int FramesCount = 0;
};

class TspDataSkinAnimateControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinAnimateControl)
    int FramesCount = 0;
    int TimerInterval = 0;
};

class TspDataSkinUpDownControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinUpDownControl)
    TRect UpButtonRect, ActiveUpButtonRect, DownUpButtonRect;
    TRect DownButtonRect, ActiveDownButtonRect, DownDownButtonRect;
};

class TspDataSkinSwitchControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinSwitchControl)
    TRect ActiveSkinRect;
};

class TspDataSkinGridControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinGridControl)
    TColor BGColor = 0, FixedBGColor = 0, LinesColor = 0;
};

class TspDataSkinTabControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinTabControl)
    TRect TabRect, ActiveTabRect, FocusTabRect;
};

class TspDataSkinMainMenuBar : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinMainMenuBar)
    std::string ItemName;
};

class TspDataSkinControlBar : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinControlBar)
    TRect ItemRect;
};

class TspDataSkinMemoControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinMemoControl)
    std::string FontName;
    int FontHeight = 14;
    TFontStyles FontStyle;
    TColor FontColor = 0, BGColor = 0;
};

// A one-line edit: the frame from the base's picture, text in the client rect.
class TspDataSkinEditControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinEditControl)
    TRect ActiveSkinRect;
    std::string FontName;
    int FontHeight = 14;
    TFontStyles FontStyle;
    TColor FontColor = 0, ActiveFontColor = 0, DisabledFontColor = 0;
};

class TspDataSkinCheckListBox : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinCheckListBox)
    TRect CheckImageRect, UnCheckImageRect;
};

class TspDataSkinListBox : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinListBox)
    TRect ItemRect, FocusItemRect;
    std::string FontName;
    int FontHeight = 14;
    TFontStyles FontStyle;
    TColor FontColor = 0, FocusFontColor = 0;
};

class TspDataSkinComboBox : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinComboBox)
    TRect ButtonRect, ActiveButtonRect, DownButtonRect;
    std::string FontName;
    int FontHeight = 14;
    TFontStyles FontStyle;
    TColor FontColor = 0;
};

class TspDataSkinScrollBarControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinScrollBarControl)
    TRect TrackArea, UpButtonRect, ActiveUpButtonRect, DownUpButtonRect;
    TRect DownButtonRect, ActiveDownButtonRect, DownDownButtonRect;
    TRect ThumbRect, ActiveThumbRect, DownThumbRect;
};

class TspDataSkinSpinEditControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinSpinEditControl)
    std::string UpDownName;
};

class TspDataSkinScrollBoxControl : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinScrollBoxControl)
};

class TspDataSkinTreeView : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinTreeView)
    std::string FontName;
    int FontHeight = 14;
    TFontStyles FontStyle;
    TColor FontColor = 0, BGColor = 0;
    TRect ExpandImageRect, NoExpandImageRect;
};

class TspDataSkinListView : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinListView)
    std::string FontName;
    int FontHeight = 14;
    TFontStyles FontStyle;
    TColor FontColor = 0, BGColor = 0;
};

class TspDataSkinRichEdit : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TspDataSkinRichEdit)
    std::string FontName;
    int FontHeight = 14;
    TFontStyles FontStyle;
    TColor FontColor = 0, BGColor = 0;
};
