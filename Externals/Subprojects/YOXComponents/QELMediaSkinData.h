// Skin data of the timeline and audio editing controls: timeline, envelope, scale
// sliders, the selection strips, slider, multi-trim timeline, track bar with edit, audio
// transform display. Keys are walked in the order a section is written.
#pragma once

#include "platform/skin/SkinDataControls.h"

// type "timeline".
class TQELTimelineSkinData : public TspDataSkinCustomControl {
    // The macro is given the class's own name, here and in the other classes of this header. A
    // class made by copying one of them needs both the class name and this argument changed.
    SP_SKIN_DATA_CLASS(TQELTimelineSkinData)
    TColor CursorColor, MoveCursorColor, FullLineColor, MarkerColor, ActivedMarkerColor, FixedMarkerColor, MoveRectColor;
};

// type "envelope".
class TQELEnvelopeSkinData : public TspDataSkinCustomControl {
    // Two colours, one for lines and one for points, in each of three variants: plain, disabled
    // and selected, 2 x 3 = 6. A further variant needs both.
    SP_SKIN_DATA_CLASS(TQELEnvelopeSkinData)
    TColor LineColor, DisabledLineColor, SelectedLineColor, PointColor, DisabledPointColor, SelectedPointColor;
};

// type "scaleslider".
class TQELScaleSliderSkinData : public TspDataSkinCustomControl {
    // TQELScaleSliderSkinData3 repeats the SelectAreaRect group and several rects of this class
    // but derives from TspDataSkinCustomControl, not from here. A change to the common part has to
    // be made in both, and a pointer to one cannot stand for the other.
    SP_SKIN_DATA_CLASS(TQELScaleSliderSkinData)
    TRect SelectAreaRect, ClSARect;
    TPoint LTSAPoint, RTSAPoint, LBSAPoint, RBSAPoint;
    TRect CursorRect, MoveCursorRect, MarkerRect, ActivedMarkerRect, FixedMarkerRect;
    TColor TransparentColor;
};

// type "scaleslider3".
class TQELScaleSliderSkinData3 : public TspDataSkinCustomControl {
    // Three groups of two rects and four points share one pattern and differ only by SA, BS or CS
    // in the point names. The types are equal, so a mix-up between groups compiles without
    // complaint.
    SP_SKIN_DATA_CLASS(TQELScaleSliderSkinData3)
    TRect SelectAreaRect, ClSARect;
    TPoint LTSAPoint, RTSAPoint, LBSAPoint, RBSAPoint;
    TRect CursorRect, SmallCursorRect;
    // The int stands beside the rects it is named after, as YForMoveCursor and YForMarker do
    // below. Types are mixed rather than grouped, in keeping with the key order described at the
    // top of the header.
    int YForSmallCursor;
    TRect BigSelectAreaRect, ClBSRect;
    TPoint LTBSPoint, RTBSPoint, LBBSPoint, RBBSPoint;
    TRect CriticalSelectAreaRect, ClCSRect;
    TPoint LTCSPoint, RTCSPoint, LBCSPoint, RBCSPoint;
    TRect CriticalLabelRect, MoveCursorRect, SmallMoveCursorRect;
    int YForMoveCursor;
    TRect MarkerRect, ActivedMarkerRect, FixedMarkerRect;
    int YForMarker;
    TColor TransparentColor;
};

// type "selection".
class TQELSelectionSkinData : public TspDataSkinCustomControl {
    // Base of the audioselection, line and groupline data: a member added here appears in all
    // three, and they also inherit the CheckDataCorrect below unless they override it.
    SP_SKIN_DATA_CLASS(TQELSelectionSkinData)
    TRect ActivedRect, DisabledRect;
    TColor FadeColor, SelectFadeColor, DisabledFadeColor;
    // Consulted by SaveToFile before anything is written; every object is accepted.
    virtual bool CheckDataCorrect() const { return true; }
};

// type "audioselection".
class TQELAudioSelectionSkinData : public TQELSelectionSkinData {
    // Three shapes, LeftOpen, Closed and RightOpen, each with a plain, client, selected and
    // disabled rect: 3 x 4 = 12 rects. The points match them with four for each shape, again 12.
    SP_SKIN_DATA_CLASS(TQELAudioSelectionSkinData)
    TRect LeftOpenRect, LeftOpenClientRect, LeftOpenSelectedRect, LeftOpenDisabledRect, ClosedRect, ClosedClientRect, ClosedSelectedRect, ClosedDisabledRect, RightOpenRect, RightOpenClientRect, RightOpenSelectedRect, RightOpenDisabledRect;
    TPoint LTLOPoint, RTLOPoint, LBLOPoint, RBLOPoint, LTCPoint, RTCPoint, LBCPoint, RBCPoint, LTROPoint, RTROPoint, LBROPoint, RBROPoint;
    TColor WaveColor;
};

// type "line".
class TQELLineSkinData : public TQELSelectionSkinData {
    SP_SKIN_DATA_CLASS(TQELLineSkinData)
    TRect HeaderRect, HeaderClientRect, HeaderSelectedRect, HeaderDisabledRect;
    TPoint LTHPoint, RTHPoint, LBHPoint, RBHPoint;
    // The left and right lines each have three rects and two points, while the header has four of
    // both. Keep the two sides in step when changing one.
    TRect LeftLineRect;
    TPoint LLLTPoint, LLRBPoint;
    TRect DisLeftLineRect, SelLeftLineRect, RightLineRect;
    TPoint RLLTPoint, RLRBPoint;
    TRect DisRightLineRect, SelRightLineRect;
    int TopSelectionOffset, BottomSelectionOffset, DrawOffset;
};

// type "groupline".
class TQELGroupLineSkinData : public TQELSelectionSkinData {
    // Each of the three header rects has an OpenHeader counterpart, 2 x 3 = 6. Unlike
    // TQELLineSkinData there are no client rects or points.
    SP_SKIN_DATA_CLASS(TQELGroupLineSkinData)
    TRect HeaderRect, HeaderSelectedRect, HeaderDisabledRect, OpenHeaderRect, OpenHeaderSelectedRect, OpenHeaderDisabledRect;
    int DrawOffset;
};

// type "qelslider".
class TQELSliderSkinData : public TspDataSkinCustomControl {
    SP_SKIN_DATA_CLASS(TQELSliderSkinData)
    int MaskButtonPicture;
    TRect LeftTrackFrame, RightTrackFrame, ButtonRect, DisabledLeftTrackFrame, DisabledRightTrackFrame, DisabledButtonRect;
    int FrameSize;
    int OrientationType;
};

// type "multytrim".
class TYOXMultyTrimSkinData : public TspDataSkinTrackBarControl {
    SP_SKIN_DATA_CLASS(TYOXMultyTrimSkinData)
    TRect SmallButtonRect, ActiveSmallButtonRect;
    int YForThumb;
    TRect ResizeBorderRect, SelectionRect, ClSelRect;
    TPoint LTSelPoint, RTSelPoint, LBSelPoint, RBSelPoint;
    TRect FadeRect, ClFadeRect;
    TPoint LTFadePoint, RTFadePoint, LBFadePoint, RBFadePoint;
    TRect LeftBoundaryRect, RightBoundaryRect;
    int YForBoundaryRect, InternalSelectionMouseInterval, ExternalSelectionMouseInterval;
    TRect LeftFadeRect, RightFadeRect;
    int YForFadeRect;
    TRect ZoomRectLeft, ZoomRectRight, ZoomMoveRect;
    int YForChangeZoomArea;
    TRect ClZMRect;
    TPoint LTZMPoint, RTZMPoint, LBZMPoint, RBZMPoint;
    TRect MarkerRect, ActiveMarkerRect, FixedMarkerRect;
    int YForMarker;
    TColor TriangleColor, TriangleBorderColor, TransparentColor;
    int YBetweenScale;
};

// type "edittrackbar".
class TYOXEditTrackBarSkinData : public TspDataSkinTrackBarControl {
    SP_SKIN_DATA_CLASS(TYOXEditTrackBarSkinData)
    TRect RectForDrawTrackArea, DisRectForDrawTrackArea;
    TPoint dtaLTPoint, dtaRBPoint;
    TRect ValueScaleRect, DisValueScaleRect;
    TPoint TBVSLTPoint, TBVSRBPoint;
    TRect EditRect;
    // The edit is referred to by name only; its own skin data is not part of this object.
    std::string SkinEditName;
    // These four font members are repeated one for one in TYOXAudioTransformDisplaySkinData, so a
    // change to how fonts are described concerns both classes.
    std::string FontName;
    int FontHeight;
    TFontStyles FontStyle;
    TColor FontColor;
};

// type "audiotransformdisplay".
class TYOXAudioTransformDisplaySkinData : public TspDataSkinCustomControl {
    // Each of the four scales, left, right, top and bottom, has one rect and two points.
    SP_SKIN_DATA_CLASS(TYOXAudioTransformDisplaySkinData)
    TRect RectForScale, LeftScaleRect;
    TPoint LSLTPoint, LSRPPoint;
    TRect RightScaleRect;
    TPoint RSLTPoint, RSRPPoint;
    TRect TopScaleRect;
    TPoint TSLTPoint, TSRPPoint;
    TRect BottomScaleRect;
    TPoint BSLTPoint, BSRPPoint;
    TColor BezierLineColor, WaveFormBorder, WaveForm, ResultWaveFormBorder, ResultWaveForm, EnvelopePointColor, EnvelopeLineColor, EnvelopeActivePointColor;
    int EnvelopePointSize;
    int EnvelopeLineSize;
    TColor GridLinesColor, CentralLineColor, GainColor, PostAmplifyColor;
    std::string FontName;
    int FontHeight;
    TFontStyles FontStyle;
    TColor FontColor;
};

