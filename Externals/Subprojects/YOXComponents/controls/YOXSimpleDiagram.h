// TYOXSimpleDiagram: series of integer values sharing one point count and one value scale,
// drawn as steps, dots, lines or areas over two labelled axes and an optional grid. The plot is
// divided into vertical sections whose borders the user drags; the section under the mouse is
// highlighted and reported.
#pragma once

#include "Externals/Subprojects/YOXComponents/controls/YOXDiagramSeries.h"
#include "platform/skin/SkinCustomControl.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TBitmap;
class TYOXSimpleDiagramSkinData;

enum TSectionTrackState : uint8_t { tsTrackBegin, tsTrackMove, tsTrackEnd };

using TYOXSectionTrackEvent = std::function<void(TComponent* sender, int index, int width, TSectionTrackState state)>;
using TYOXActiveSectionEvent = std::function<void(TComponent* sender, int index)>;

class TYOXSimpleDiagram : public TspSkinCustomControl {
public:
    explicit TYOXSimpleDiagram(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXSimpleDiagram() override;

    TYOXDiagramAxis& PointAxis() { return pointAxis_; }
    TYOXDiagramAxis& ValueAxis() { return valueAxis_; }

    int SectionsCount() const { return static_cast<int>(sections_.size()); }
    // Ignored below 1 or from plot width / 10 on; the sections share the plot evenly.
    void SetSectionsCount(int count);
    bool CanSectionsResize = true;
    bool ShowGrid() const { return showGrid_; }
    void SetShowGrid(bool value);
    bool AutoScale() const { return autoScale_; }
    void SetAutoScale(bool value);
    long Min() const { return min_; }
    void SetMin(long value);
    long Max() const { return max_; }
    void SetMax(long value);
    int PointsCount() const { return pointsCount_; }
    void SetPointsCount(int value);
    TPenStyle AxisPenStyle() const { return axisPenStyle_; }
    void SetAxisPenStyle(TPenStyle value);
    int DiagramOffset() const { return diagramOffset_; }
    void SetDiagramOffset(int value);

    TYOXDiagramSeries* AddSeries();
    TYOXDiagramSeries* InsertSeries(int index);
    bool MoveSeries(int from, int to);
    bool DeleteSeries(int index);
    void ClearSeries();
    TYOXDiagramSeries* GetSeries(int index) const;
    int GetSeriesCount() const { return static_cast<int>(series_.size()); }

    int GetSectionWidth(int index) const;
    void SetSectionWidth(int index, int width);
    int GetSectionsWidth() const;
    int GetDiagramWidth() const { return plot_.Width(); }
    int GetDiagramHeight() const { return plot_.Height(); }
    void SetDiagramWidth(int width);
    void SetDiagramHeight(int height);
    // The plot rectangle inside the control.
    const TRect& DiagramRect() const { return plot_; }
    int ActiveSection() const { return activeSection_; }
    bool SizeCursor() const { return sizeCursor_; }

    // Labels as drawn: value axis bottom to top, point axis left to right.
    std::vector<std::string> ValueLabels() const;
    std::vector<int> PointLabels() const;
    // Vertical pixel of a value, and the left edge of the slot of point i.
    int ValueToY(double v) const;
    int SlotLeft(int i) const;

    void ResizeComponent();
    void ChangeDiagramRect();
    void ChangeSkinData() override;

    TYOXSectionTrackEvent OnSectionTrack;
    TYOXActiveSectionEvent OnChangeActiveSection;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void Resize() override;
    void CMMouseLeave() override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;

private:
    TYOXSimpleDiagramSkinData* Skin() const;
    void Relayout() { ChangeDiagramRect(); }
    void Redraw();
    void SetActiveSection(int index);
    // Value labels: their values (hundredths when fractional) and texts.
    std::vector<std::pair<double, std::string>> ValueLabelList() const;
    int SlotCentre(int i) const;
    void DrawItems(TCanvas* canvas);
    void DrawPlot();
    void UpdateCursor();

    TYOXDiagramAxis pointAxis_, valueAxis_;
    std::vector<std::unique_ptr<TYOXDiagramSeries>> series_;
    std::vector<int> sections_;
    bool showGrid_ = true, autoScale_ = true;
    long min_ = 0, max_ = 1;
    int pointsCount_ = 1;
    TPenStyle axisPenStyle_ = psDot;
    int diagramOffset_ = 5;

    TColor bgColor_ = clBlack, axisColor_ = clYellow, fontColor_ = clWhite;
    TColor gridColor_ = RGB(128, 128, 128), activeColor_ = RGB(50, 50, 50), lineColor_ = RGB(192, 192, 192);
    TFont font_;
    TRect component_, plot_;
    std::unique_ptr<TBitmap> plotBitmap_;
    bool plotDirty_ = true;
    int hotBorder_ = -1, activeSection_ = -1, trackedSection_ = -1;
    int trackStartX_ = 0, trackStartWidth_ = 0;
    bool sizeCursor_ = false;
};
