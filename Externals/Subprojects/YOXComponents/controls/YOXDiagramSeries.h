// The parts of the simple diagram that hold data: its two axes and its series of integer values.
#pragma once

#include "platform/vcl/Colors.h"

#include <cstdint>
#include <functional>
#include <vector>

using TYOXDiagramChange = std::function<void()>;

// One axis of the diagram (the point axis along the bottom or the value axis on the left).
class TYOXDiagramAxis {
public:
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    bool ShowLabels() const { return showLabels_; }
    void SetShowLabels(bool value);
    short LabelsCount() const { return labelsCount_; }
    // Values below 2 are ignored.
    void SetLabelsCount(short value);
    TYOXDiagramChange OnChange;

private:
    void Changed() const
    {
        if (OnChange) OnChange();
    }
    bool visible_ = true, showLabels_ = true;
    short labelsCount_ = 4;
};

// 0 filled steps, 1 dots, 2 lines, 3 filled area.
enum TYOXDrawType : uint8_t { dtSteps = 0, dtDots = 1, dtLines = 2, dtArea = 3 };

class TYOXDiagramSeries {
public:
    explicit TYOXDiagramSeries(int pointsCount) : points_(std::max(0, pointsCount), 0) {}

    TColor Color() const { return color_; }
    void SetColor(TColor value);
    bool AlphaBlend() const { return alphaBlend_; }
    void SetAlphaBlend(bool value);
    uint8_t AlphaBlendValue() const { return alphaBlendValue_; }
    void SetAlphaBlendValue(uint8_t value);
    TYOXDrawType DrawType() const { return drawType_; }
    void SetDrawType(TYOXDrawType value);

    // Clears every point, then copies the first min(count, point count) values; Min and Max
    // become the smallest and largest of the copied values.
    void AddPoints(int count, const int* values);
    const std::vector<int32_t>& Points() const { return points_; }
    // Keeps the first values and gives new points 0 (the diagram's PointsCount).
    void Resize(int count) { points_.resize(std::max(0, count), 0); }
    double Min() const { return min_; }
    double Max() const { return max_; }

    TYOXDiagramChange OnChange;

private:
    void Changed() const
    {
        if (OnChange) OnChange();
    }
    TColor color_ = clBlack;
    bool alphaBlend_ = false;
    uint8_t alphaBlendValue_ = 0;
    TYOXDrawType drawType_ = dtSteps;
    std::vector<int32_t> points_;
    double min_ = 0.0, max_ = 1.0;
};
