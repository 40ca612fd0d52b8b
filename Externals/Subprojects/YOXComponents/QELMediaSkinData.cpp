/*
 * Binds the fields of the media skin classes to the named keys of a skin file. Each OwnKeys is the
 * single list of its class's keys, and the visitor passed in decides what happens to them:
 * TSkinKeyDefaults gives the fields their defaults, TSkinKeyReader loads them and TSkinKeyWriter
 * saves them. TQELSelectionSkinData spells out the order, in which the base class handles its keys
 * first and OwnKeys follows. Because one list serves all of these, a key is added or removed in
 * one place, but its string is the name in the file and must go on matching existing skins.
 */
#include "Externals/Subprojects/YOXComponents/QELMediaSkinData.h"

// The last argument of Color is the value for an absent key, so a skin that leaves out CursorColor
// gets 0, which is black.
SP_SKIN_DATA_DEFINE(TQELTimelineSkinData, TspDataSkinCustomControl)
void TQELTimelineSkinData::OwnKeys(TSkinKeys& k)
{
    k.Color("CursorColor", CursorColor, 0);
    k.Color("MoveCursorColor", MoveCursorColor, 0);
    k.Color("FullLineColor", FullLineColor, 0);
    k.Color("MarkerColor", MarkerColor, 0);
    k.Color("ActivedMarkerColor", ActivedMarkerColor, 0);
    k.Color("FixedMarkerColor", FixedMarkerColor, 0);
    k.Color("MoveRectColor", MoveRectColor, 0);
}

// Lines and points have a plain, a disabled and a selected colour each. The six keys are
// independent: a missing DisabledLineColor becomes 0 and does not fall back to LineColor.
SP_SKIN_DATA_DEFINE(TQELEnvelopeSkinData, TspDataSkinCustomControl)
void TQELEnvelopeSkinData::OwnKeys(TSkinKeys& k)
{
    k.Color("LineColor", LineColor, 0);
    k.Color("DisabledLineColor", DisabledLineColor, 0);
    k.Color("SelectedLineColor", SelectedLineColor, 0);
    k.Color("PointColor", PointColor, 0);
    k.Color("DisabledPointColor", DisabledPointColor, 0);
    k.Color("SelectedPointColor", SelectedPointColor, 0);
}

SP_SKIN_DATA_DEFINE(TQELScaleSliderSkinData, TspDataSkinCustomControl)
void TQELScaleSliderSkinData::OwnKeys(TSkinKeys& k)
{
    // Rect and Point are given no default argument, unlike Color and Integer, so there is no value
    // to choose here for an absent key.
    k.Rect("SelectAreaRect", SelectAreaRect);
    k.Rect("ClSARect", ClSARect);
    k.Point("LTSAPoint", LTSAPoint);
    k.Point("RTSAPoint", RTSAPoint);
    k.Point("LBSAPoint", LBSAPoint);
    k.Point("RBSAPoint", RBSAPoint);
    k.Rect("CursorRect", CursorRect);
    k.Rect("MoveCursorRect", MoveCursorRect);
    k.Rect("MarkerRect", MarkerRect);
    k.Rect("ActivedMarkerRect", ActivedMarkerRect);
    k.Rect("FixedMarkerRect", FixedMarkerRect);
    k.Color("TransparentColor", TransparentColor, 0);
}

// Repeats all the keys of TQELScaleSliderSkinData and adds more, but derives from the common base
// and not from that class. A key added to the other list therefore does not reach this one.
SP_SKIN_DATA_DEFINE(TQELScaleSliderSkinData3, TspDataSkinCustomControl)
void TQELScaleSliderSkinData3::OwnKeys(TSkinKeys& k)
{
    k.Rect("SelectAreaRect", SelectAreaRect);
    k.Rect("ClSARect", ClSARect);
    k.Point("LTSAPoint", LTSAPoint);
    k.Point("RTSAPoint", RTSAPoint);
    k.Point("LBSAPoint", LBSAPoint);
    k.Point("RBSAPoint", RBSAPoint);
    k.Rect("CursorRect", CursorRect);
    k.Rect("SmallCursorRect", SmallCursorRect);
    k.Integer("YForSmallCursor", YForSmallCursor, 0);
    // The Big and Critical areas follow the pattern of SelectAreaRect above: an area rect, a
    // second rect with the Cl prefix and four points. Each set is read separately, so one area's
    // values are not reused for another.
    k.Rect("BigSelectAreaRect", BigSelectAreaRect);
    k.Rect("ClBSRect", ClBSRect);
    k.Point("LTBSPoint", LTBSPoint);
    k.Point("RTBSPoint", RTBSPoint);
    k.Point("LBBSPoint", LBBSPoint);
    k.Point("RBBSPoint", RBBSPoint);
    k.Rect("CriticalSelectAreaRect", CriticalSelectAreaRect);
    k.Rect("ClCSRect", ClCSRect);
    k.Point("LTCSPoint", LTCSPoint);
    k.Point("RTCSPoint", RTCSPoint);
    k.Point("LBCSPoint", LBCSPoint);
    k.Point("RBCSPoint", RBCSPoint);
    k.Rect("CriticalLabelRect", CriticalLabelRect);
    k.Rect("MoveCursorRect", MoveCursorRect);
    k.Rect("SmallMoveCursorRect", SmallMoveCursorRect);
    // The Y values are separate from the rects they go with, and a skin without them gets 0.
    k.Integer("YForMoveCursor", YForMoveCursor, 0);
    k.Rect("MarkerRect", MarkerRect);
    k.Rect("ActivedMarkerRect", ActivedMarkerRect);
    k.Rect("FixedMarkerRect", FixedMarkerRect);
    k.Integer("YForMarker", YForMarker, 0);
    k.Color("TransparentColor", TransparentColor, 0);
}

// This class writes out its constructor, loading, saving and key walk by hand, and serves as the
// base of the audio selection, line and group line classes below.
TQELSelectionSkinData::TQELSelectionSkinData(const std::string& name) : TspDataSkinCustomControl(name)
{
    TSkinKeyDefaults defaults;
    // During construction this reaches the OwnKeys of this class even when a derived object is
    // being built, so a derived class has to run the defaults over its own keys itself.
    OwnKeys(defaults);
}

void TQELSelectionSkinData::LoadFromFile(TCustomIniFile* ini)
{
    // The base class loads its keys first; the reader then goes over this class's keys only, under
    // the same IDName.
    TspDataSkinCustomControl::LoadFromFile(ini);
    TSkinKeyReader reader(ini, IDName);
    OwnKeys(reader);
}

void TQELSelectionSkinData::SaveToFile(TCustomIniFile* ini)
{
    // Tested before anything is written, so data that fails the check leaves the file without even
    // the base class's keys.
    if (!CheckDataCorrect()) return;
    TspDataSkinCustomControl::SaveToFile(ini);
    // Uses the same list as loading, so the key names written are exactly those that LoadFromFile
    // looks for.
    TSkinKeyWriter writer(ini, IDName);
    OwnKeys(writer);
}

void TQELSelectionSkinData::WalkKeys(TSkinKeys& keys)
{
    // Lets a caller run its own visitor over the keys, those of the base class first, in the same
    // order as loading and saving.
    TspDataSkinCustomControl::WalkKeys(keys);
    OwnKeys(keys);
}
void TQELSelectionSkinData::OwnKeys(TSkinKeys& k)
{
    k.Rect("ActivedRect", ActivedRect);
    k.Rect("DisabledRect", DisabledRect);
    k.Color("FadeColor", FadeColor, 0);
    k.Color("SelectFadeColor", SelectFadeColor, 0);
    k.Color("DisabledFadeColor", DisabledFadeColor, 0);
}

// Adds to the keys of TQELSelectionSkinData, so ActivedRect and the fade colours come from there
// and are not listed again. LeftOpen, Closed and RightOpen have four rects each: plain, client,
// selected and disabled. Three sets of four points follow, and WaveColor is the only key here with
// a default.
SP_SKIN_DATA_DEFINE(TQELAudioSelectionSkinData, TQELSelectionSkinData)
void TQELAudioSelectionSkinData::OwnKeys(TSkinKeys& k)
{
    k.Rect("LeftOpenRect", LeftOpenRect);
    k.Rect("LeftOpenClientRect", LeftOpenClientRect);
    k.Rect("LeftOpenSelectedRect", LeftOpenSelectedRect);
    k.Rect("LeftOpenDisabledRect", LeftOpenDisabledRect);
    k.Rect("ClosedRect", ClosedRect);
    k.Rect("ClosedClientRect", ClosedClientRect);
    k.Rect("ClosedSelectedRect", ClosedSelectedRect);
    k.Rect("ClosedDisabledRect", ClosedDisabledRect);
    k.Rect("RightOpenRect", RightOpenRect);
    k.Rect("RightOpenClientRect", RightOpenClientRect);
    k.Rect("RightOpenSelectedRect", RightOpenSelectedRect);
    k.Rect("RightOpenDisabledRect", RightOpenDisabledRect);
    k.Point("LTLOPoint", LTLOPoint);
    k.Point("RTLOPoint", RTLOPoint);
    k.Point("LBLOPoint", LBLOPoint);
    k.Point("RBLOPoint", RBLOPoint);
    k.Point("LTCPoint", LTCPoint);
    k.Point("RTCPoint", RTCPoint);
    k.Point("LBCPoint", LBCPoint);
    k.Point("RBCPoint", RBCPoint);
    k.Point("LTROPoint", LTROPoint);
    k.Point("RTROPoint", RTROPoint);
    k.Point("LBROPoint", LBROPoint);
    k.Point("RBROPoint", RBROPoint);
    k.Color("WaveColor", WaveColor, 0);
}

// Takes the rects and fade colours of TQELSelectionSkinData and adds a header and two line parts.
SP_SKIN_DATA_DEFINE(TQELLineSkinData, TQELSelectionSkinData)
void TQELLineSkinData::OwnKeys(TSkinKeys& k)
{
    k.Rect("HeaderRect", HeaderRect);
    k.Rect("HeaderClientRect", HeaderClientRect);
    k.Rect("HeaderSelectedRect", HeaderSelectedRect);
    k.Rect("HeaderDisabledRect", HeaderDisabledRect);
    k.Point("LTHPoint", LTHPoint);
    k.Point("RTHPoint", RTHPoint);
    k.Point("LBHPoint", LBHPoint);
    k.Point("RBHPoint", RBHPoint);
    // The left and right parts are listed alike: a rect, two points, then a Dis and a Sel rect.
    // Neither side is derived from the other, so a skin has to give both.
    k.Rect("LeftLineRect", LeftLineRect);
    k.Point("LLLTPoint", LLLTPoint);
    k.Point("LLRBPoint", LLRBPoint);
    k.Rect("DisLeftLineRect", DisLeftLineRect);
    k.Rect("SelLeftLineRect", SelLeftLineRect);
    k.Rect("RightLineRect", RightLineRect);
    k.Point("RLLTPoint", RLLTPoint);
    k.Point("RLRBPoint", RLRBPoint);
    k.Rect("DisRightLineRect", DisRightLineRect);
    k.Rect("SelRightLineRect", SelRightLineRect);
    // Missing offsets are 0, meaning no shift.
    k.Integer("TopSelectionOffset", TopSelectionOffset, 0);
    k.Integer("BottomSelectionOffset", BottomSelectionOffset, 0);
    k.Integer("DrawOffset", DrawOffset, 0);
}

// A sibling of TQELLineSkinData and not derived from it. HeaderRect, HeaderSelectedRect,
// HeaderDisabledRect and DrawOffset appear in both lists, so renaming such a key in one leaves the
// other as it was.
SP_SKIN_DATA_DEFINE(TQELGroupLineSkinData, TQELSelectionSkinData)
void TQELGroupLineSkinData::OwnKeys(TSkinKeys& k)
{
    k.Rect("HeaderRect", HeaderRect);
    k.Rect("HeaderSelectedRect", HeaderSelectedRect);
    k.Rect("HeaderDisabledRect", HeaderDisabledRect);
    // The open header has its own three rects; a skin without them does not get the plain header's
    // in their place.
    k.Rect("OpenHeaderRect", OpenHeaderRect);
    k.Rect("OpenHeaderSelectedRect", OpenHeaderSelectedRect);
    k.Rect("OpenHeaderDisabledRect", OpenHeaderDisabledRect);
    k.Integer("DrawOffset", DrawOffset, 0);
}

SP_SKIN_DATA_DEFINE(TQELSliderSkinData, TspDataSkinCustomControl)
void TQELSliderSkinData::OwnKeys(TSkinKeys& k)
{
    // The default is -1 and not 0, so an absent key can be told from a stored 0. OrientationType
    // below does the same, while FrameSize starts at 0.
    k.Integer("MaskButtonPicture", MaskButtonPicture, -1);
    k.Rect("LeftTrackFrame", LeftTrackFrame);
    k.Rect("RightTrackFrame", RightTrackFrame);
    k.Rect("ButtonRect", ButtonRect);
    k.Rect("DisabledLeftTrackFrame", DisabledLeftTrackFrame);
    k.Rect("DisabledRightTrackFrame", DisabledRightTrackFrame);
    k.Rect("DisabledButtonRect", DisabledButtonRect);
    k.Integer("FrameSize", FrameSize, 0);
    k.Integer("OrientationType", OrientationType, -1);
}

// Builds on the track bar skin data instead of the custom control data used by most classes here.
// SelectionRect, FadeRect and ZoomMoveRect each come with a Cl rect and four points.
SP_SKIN_DATA_DEFINE(TYOXMultyTrimSkinData, TspDataSkinTrackBarControl)
void TYOXMultyTrimSkinData::OwnKeys(TSkinKeys& k)
{
    k.Rect("SmallButtonRect", SmallButtonRect);
    k.Rect("ActiveSmallButtonRect", ActiveSmallButtonRect);
    k.Integer("YForThumb", YForThumb, 0);
    k.Rect("ResizeBorderRect", ResizeBorderRect);
    k.Rect("SelectionRect", SelectionRect);
    k.Rect("ClSelRect", ClSelRect);
    k.Point("LTSelPoint", LTSelPoint);
    k.Point("RTSelPoint", RTSelPoint);
    k.Point("LBSelPoint", LBSelPoint);
    k.Point("RBSelPoint", RBSelPoint);
    k.Rect("FadeRect", FadeRect);
    k.Rect("ClFadeRect", ClFadeRect);
    k.Point("LTFadePoint", LTFadePoint);
    k.Point("RTFadePoint", RTFadePoint);
    k.Point("LBFadePoint", LBFadePoint);
    k.Point("RBFadePoint", RBFadePoint);
    k.Rect("LeftBoundaryRect", LeftBoundaryRect);
    k.Rect("RightBoundaryRect", RightBoundaryRect);
    k.Integer("YForBoundaryRect", YForBoundaryRect, 0);
    // Both intervals become 0 when the skin does not give them.
    k.Integer("InternalSelectionMouseInterval", InternalSelectionMouseInterval, 0);
    k.Integer("ExternalSelectionMouseInterval", ExternalSelectionMouseInterval, 0);
    k.Rect("LeftFadeRect", LeftFadeRect);
    k.Rect("RightFadeRect", RightFadeRect);
    k.Integer("YForFadeRect", YForFadeRect, 0);
    k.Rect("ZoomRectLeft", ZoomRectLeft);
    k.Rect("ZoomRectRight", ZoomRectRight);
    k.Rect("ZoomMoveRect", ZoomMoveRect);
    k.Integer("YForChangeZoomArea", YForChangeZoomArea, 0);
    k.Rect("ClZMRect", ClZMRect);
    k.Point("LTZMPoint", LTZMPoint);
    k.Point("RTZMPoint", RTZMPoint);
    k.Point("LBZMPoint", LBZMPoint);
    k.Point("RBZMPoint", RBZMPoint);
    k.Rect("MarkerRect", MarkerRect);
    // The key is ActiveMarkerRect here but ActivedMarkerRect in the timeline scale classes above;
    // the strings are different keys in a file, so one spelling cannot stand in for the other.
    k.Rect("ActiveMarkerRect", ActiveMarkerRect);
    k.Rect("FixedMarkerRect", FixedMarkerRect);
    k.Integer("YForMarker", YForMarker, 0);
    k.Color("TriangleColor", TriangleColor, 0);
    k.Color("TriangleBorderColor", TriangleBorderColor, 0);
    k.Color("TransparentColor", TransparentColor, 0);
    k.Integer("YBetweenScale", YBetweenScale, 0);
}

SP_SKIN_DATA_DEFINE(TYOXEditTrackBarSkinData, TspDataSkinTrackBarControl)
void TYOXEditTrackBarSkinData::OwnKeys(TSkinKeys& k)
{
    k.Rect("RectForDrawTrackArea", RectForDrawTrackArea);
    k.Rect("DisRectForDrawTrackArea", DisRectForDrawTrackArea);
    k.Point("dtaLTPoint", dtaLTPoint);
    k.Point("dtaRBPoint", dtaRBPoint);
    k.Rect("ValueScaleRect", ValueScaleRect);
    k.Rect("DisValueScaleRect", DisValueScaleRect);
    k.Point("TBVSLTPoint", TBVSLTPoint);
    k.Point("TBVSRBPoint", TBVSRBPoint);
    k.Rect("EditRect", EditRect);
    // The text keys fall back to usable values, so a skin that names neither edit nor font still
    // gets "edit", Arial and a height of 12.
    k.String("SkinEditName", SkinEditName, "edit");
    k.String("FontName", FontName, "Arial");
    k.Integer("FontHeight", FontHeight, 12);
    k.FontStyles("FontStyle", FontStyle);
    k.Color("FontColor", FontColor, 0);
}

TYOXAudioTransformDisplaySkinData::TYOXAudioTransformDisplaySkinData(const std::string& name) : TspDataSkinCustomControl(name)
{
    TSkinKeyDefaults defaults;
    // Has to run before the assignments below, as it would set those colours back to 0.
    // GridLinesColor, CentralLineColor, GainColor and FontColor are not assigned afterwards and
    // keep the 0 from this pass.
    OwnKeys(defaults);
    // Values a new object starts with; a load gives the keys' defaults instead.
    BezierLineColor = 0x008000;
    WaveFormBorder = 0x008000;
    WaveForm = 0x008000;
    // With red in the low byte, as TColor has it, 0xFF0000 is blue and the 0x0000FF further down
    // is red.
    ResultWaveFormBorder = 0xFF0000;
    ResultWaveForm = 0xFF0000;
    EnvelopePointColor = 0x0000FF;
    EnvelopeLineColor = 0x0000FF;
    EnvelopeActivePointColor = 0x0000FF;
    PostAmplifyColor = 0x808080;
}
// Only the loading and saving part is taken from a macro, since the constructor above is written
// by hand to set its own colours.
SP_SKIN_DATA_IO(TYOXAudioTransformDisplaySkinData, TspDataSkinCustomControl)
void TYOXAudioTransformDisplaySkinData::OwnKeys(TSkinKeys& k)
{
    k.Rect("RectForScale", RectForScale);
    k.Rect("LeftScaleRect", LeftScaleRect);
    k.Point("LSLTPoint", LSLTPoint);
    k.Point("LSRPPoint", LSRPPoint);
    k.Rect("RightScaleRect", RightScaleRect);
    k.Point("RSLTPoint", RSLTPoint);
    k.Point("RSRPPoint", RSRPPoint);
    k.Rect("TopScaleRect", TopScaleRect);
    k.Point("TSLTPoint", TSLTPoint);
    k.Point("TSRPPoint", TSRPPoint);
    k.Rect("BottomScaleRect", BottomScaleRect);
    k.Point("BSLTPoint", BSLTPoint);
    k.Point("BSRPPoint", BSRPPoint);
    // The 0 here is what a load gives for an absent key: a new object has BezierLineColor
    // 0x008000, but after loading a skin without that key it is 0. To change the colour in both
    // cases, change it here and in the constructor.
    k.Color("BezierLineColor", BezierLineColor, 0);
    k.Color("WaveFormBorder", WaveFormBorder, 0);
    k.Color("WaveForm", WaveForm, 0);
    k.Color("ResultWaveFormBorder", ResultWaveFormBorder, 0);
    k.Color("ResultWaveForm", ResultWaveForm, 0);
    k.Color("EnvelopePointColor", EnvelopePointColor, 0);
    k.Color("EnvelopeLineColor", EnvelopeLineColor, 0);
    k.Color("EnvelopeActivePointColor", EnvelopeActivePointColor, 0);
    // Sizes default to 4 and 1 instead of 0, so points and lines keep an extent when the skin says
    // nothing about them.
    k.Integer("EnvelopePointSize", EnvelopePointSize, 4);
    k.Integer("EnvelopeLineSize", EnvelopeLineSize, 1);
    k.Color("GridLinesColor", GridLinesColor, 0);
    k.Color("CentralLineColor", CentralLineColor, 0);
    k.Color("GainColor", GainColor, 0);
    k.Color("PostAmplifyColor", PostAmplifyColor, 0);
    k.String("FontName", FontName, "Arial");
    k.Integer("FontHeight", FontHeight, 12);
    k.FontStyles("FontStyle", FontStyle);
    k.Color("FontColor", FontColor, 0);
}

