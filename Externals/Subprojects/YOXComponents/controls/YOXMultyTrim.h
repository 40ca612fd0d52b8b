// TYOXMultyTrim: a timeline for trimming a range of integer positions (frames, milliseconds).
// A thumb shows Value; ordered, non-overlapping selections (optionally with fade-in and fade-out
// parts) and markers lie on the track. With ShowZoom a second line shows the zoom window
// StartView .. EndView enlarged; both lines can be edited with the mouse. The selections and
// markers live in their own collections (YOXMTSelections.h), the arithmetic in TYOXMTScale.
#pragma once

#include "Externals/Subprojects/YOXComponents/controls/YOXMTScale.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXMTSelections.h"
#include "platform/skin/SkinCustomControl.h"

#include <functional>
#include <memory>

class TBitmap;
class TYOXMultyTrimSkinData;

enum TYOXMTThumbType : uint8_t { ttTop, ttCenter };

// What a drag changes in a selection.
enum TQELTLSelChanging : uint8_t { tlStartMoved = 1, tlEndMoved = 2, tlFadeInMoved = 3, tlFadeOutMoved = 4 };

// The elements announced to OnCustomDraw before they are drawn.
enum MTTypeDraw : uint8_t {
    mtBackground = 0,
    mtLeftBoundary = 1,
    mtRightBoundary = 2,
    mtSelection = 3,
    mtFadeIn = 4,
    mtFadeOut = 5,
    mtMarker = 6,
    mtThumb = 7,
    mtZoomStart = 8,
    mtZoomEnd = 9,
    mtZoomWindow = 10,
    mtZoomConnector = 11,
};

// Hit codes; negated for a point on the lower (zoomed) line.
enum TYOXMTHit : int {
    mthNone = 0,
    mthThumb = 1,
    mthStart = 2,
    mthEnd = 3,
    mthFadeIn = 4,
    mthFadeOut = 5,
    mthZoomStart = 6,
    mthZoomEnd = 7,
    mthZoomWindow = 8,
    mthMarker = 9,
    mthFixedMarker = 10,
};

// Cursors the timeline shows. The pictures are the control's own; setting them touches no
// application-wide cursor table.
enum TYOXMTCursor : int {
    mtcDefault = 0,
    mtcHandPoint = -21,
    mtcHand = 15,
    mtcMoveL = 23,
    mtcMoveR = 24,
    mtcCloseHand = 26,
    mtcMoveLB = 27,
    mtcMoveRB = 28,
};

using TYOXMTIndexEvent = std::function<void(TComponent* sender, int index)>;
using TYOXMTChangingMarkerEvent = std::function<void(TComponent* sender, int index, int& newValue)>;
using TYOXMTChangingSelectionEvent = std::function<void(TComponent* sender, int index, TQELTLSelChanging type, long sPos,
                                                        long ePos, long fin, long fout, bool& acept)>;
using TYOXMTCustomDrawEvent = std::function<void(TComponent* sender, MTTypeDraw type, int index, bool upScale,
                                                 TCanvas* cnv, const TRect& rc, bool& defaultDraw)>;

class TYOXMultyTrim : public TspSkinCustomControl {
public:
    explicit TYOXMultyTrim(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXMultyTrim() override;

    TYOXMTSelections& Selections() { return selections_; }
    TYOXMTMarkers& Markers() { return markers_; }

    unsigned SizeSelectBar() const { return sizeSelectBar_; }
    void SetSizeSelectBar(unsigned value);
    bool UseFade() const { return selections_.UseFade(); }
    void SetUseFade(bool value);
    bool ShowThumb() const { return showThumb_; }
    void SetShowThumb(bool value);
    bool MoveThumbIfMoveSelection = false;
    bool MoveThumbIfMoveMarker = false;
    bool ShowBoundaryThumb() const { return showBoundaryThumb_; }
    void SetShowBoundaryThumb(bool value);
    bool ShowZoom() const { return showZoom_; }
    void SetShowZoom(bool value);
    bool JumpWhenClick = true;
    bool CanFocused() const { return canFocused_; }
    void SetCanFocused(bool value);
    bool MouseSupport = true;
    bool MoveZoomAreaByMouse = true;
    bool MoveMarkerByMouse = true;
    bool Logariphmic() const { return logariphmic_; }
    void SetLogariphmic(bool value);
    bool CheckSelectionLength = true;
    int MinValue() const { return minValue_; }
    void SetMinValue(int value);
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int value);
    int StartView() const { return startView_; }
    void SetStartView(int value) { SetView(value, endView_); }
    int EndView() const { return endView_; }
    void SetEndView(int value) { SetView(startView_, value); }
    int Value() const { return value_; }
    void SetValue(int value);
    int Power() const { return power_; }
    void SetPower(int value);
    TYOXMTThumbType ThumbType() const { return thumbType_; }
    void SetThumbType(TYOXMTThumbType value);

    // The position line: a value marked on the line while shown (owners set both directly).
    int PositionLineValue = -1;
    bool ShowPositionLine = false;

    int SelectedMarker() const { return selectedMarker_; }
    void SelectMarker(int index);
    // Both clamped to MinValue .. MaxValue and put in order.
    void SetView(int start, int end);

    // Pixel of a value on the upper line (full) or the lower line (view range).
    int ValueToPixel(int v, bool fullRange, bool clamp, bool position) const;
    // Value at a point; the lower line's range below half the height in zoom mode.
    int PixelToValue(int x, int y, bool position) const;
    // Hit code (TYOXMTHit, negative on the lower line) and the index of the selection or marker.
    int HitTest(int x, int y, int& index) const;
    void UpdateRects();

    // Line layout, for owners and tests.
    const TRect& UpperLine() const { return upperLine_; }
    const TRect& LowerLine() const { return lowerLine_; }
    const TRect& TrackRect() const { return track_; }
    const TRect& ZoomRect() const { return zoomRect_; }
    int ThumbWidth() const { return thumbWidth_; }
    int HoverValue() const { return hoverValue_; }
    bool ThumbDragging() const { return thumbDragging_; }
    // The cursor the control shows now (TYOXMTCursor).
    int Cursor() const { return cursor_; }

    void SetSkinData(TspSkinData* skinData) override;
    void ChangeSkinData() override;

    TYOXMTIndexEvent OnSelectMarker, OnChangeMarker, OnInsertSelection, OnDeleteSelection, OnChangeSelection;
    TYOXMTChangingMarkerEvent OnChangingMarker;
    TYOXMTChangingSelectionEvent OnChangingSelection;
    TNotifyEvent OnEndChangingValue, OnChange, OnLastChange, OnStartDragButton, OnChangeLinesCount;
    TYOXMTCustomDrawEvent OnCustomDraw;

    // Mouse handlers are public so that owners and tests can drive them directly.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void Resize() override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void CMMouseLeave() override;
    // The thumb shows the focus.
    void DoEnter() override;
    void DoExit() override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;

private:
    TYOXMultyTrimSkinData* Skin() const;
    bool Skinned() const;
    TYOXMTScale Scale(bool fullRange) const;
    // Value at x on one line, limited to that line's range.
    int LineValue(int x, bool lower) const;
    int ViewLo() const;
    int ViewHi() const;
    // How far the lower line lies below the upper one, in the upper line's coordinates.
    int LowerOffset() const;
    void ApplyCursor(int cursor);
    void DragSelection(int kind, int p);
    void DragZoomWindow(int x);
    void SetValueAndThumb(int p, bool accepted, bool follow);

    // Painting (YOXMultyTrimPaint.cpp).
    void PaintTimeline(TBitmap* bitmap);
    bool Announce(TCanvas* canvas, MTTypeDraw type, int index, bool upScale, const TRect& rc);
    void PaintLine(TCanvas* canvas, bool upper);
    void PaintSelections(TCanvas* canvas, bool upper, const TRect& line);
    void PaintZoom(TCanvas* canvas);
    void PaintMarkers(TCanvas* canvas, bool upper);
    void PaintThumb(TCanvas* canvas, bool upper);

    TYOXMTSelections selections_;
    TYOXMTMarkers markers_;
    unsigned sizeSelectBar_ = 10;
    bool showThumb_ = true, showBoundaryThumb_ = false, showZoom_ = false, canFocused_ = false, logariphmic_ = false;
    int minValue_ = 0, maxValue_ = 9000, startView_ = 0, endView_ = 9000, value_ = 0, power_ = 4;
    TYOXMTThumbType thumbType_ = ttCenter;

    int selectedMarker_ = 0;
    int hoverValue_ = -1;
    int dragKind_ = 0;
    int dragIndex_ = -1;
    bool markerMoved_ = false;
    int grabOffset_ = 0;
    bool thumbDragging_ = false;
    int valueAtPress_ = 0;
    bool dragged_ = false;
    int cursor_ = mtcDefault;

    TRect upperLine_, lowerLine_, zoomRect_, track_;
    // The skinned line background, built once per size and skin; the bitmap being painted.
    std::unique_ptr<TBitmap> lineBackground_;
    TBitmap* background_ = nullptr;
    int thumbWidth_ = 0, thumbTop_ = 0, thumbBottom_ = 0, markerTop_ = 0, markerBottom_ = 0;
};
