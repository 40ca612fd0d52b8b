/*
 * Setters of the axes and the series store a value only when it differs and then call OnChange, so
 * setting the same value again causes no notification; AddPoints notifies after any accepted call.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXDiagramSeries.h"

#include <algorithm>

void TYOXDiagramAxis::SetVisible(bool value)
{
    if (value == visible_) return;
    visible_ = value;
    Changed();
}

void TYOXDiagramAxis::SetShowLabels(bool value)
{
    if (value == showLabels_) return;
    showLabels_ = value;
    Changed();
}

void TYOXDiagramAxis::SetLabelsCount(short value)
{
    if (value < 2 || value == labelsCount_) return;
    labelsCount_ = value;
    Changed();
}

void TYOXDiagramSeries::SetColor(TColor value)
{
    if (value == color_) return;
    color_ = value;
    Changed();
}

void TYOXDiagramSeries::SetAlphaBlend(bool value)
{
    if (value == alphaBlend_) return;
    alphaBlend_ = value;
    Changed();
}

void TYOXDiagramSeries::SetAlphaBlendValue(uint8_t value)
{
    if (value == alphaBlendValue_) return;
    alphaBlendValue_ = value;
    Changed();
}

void TYOXDiagramSeries::SetDrawType(TYOXDrawType value)
{
    if (value == drawType_) return;
    drawType_ = value;
    Changed();
}

void TYOXDiagramSeries::AddPoints(int count, const int* values)
{
    // A refused call leaves the old points and sends no notification.
    if (count <= 0 || !values) return;
    // The clearing comes before the copy, so values must not point into Points(). With five
    // points, the values 4, -2, 9 give 4, -2, 9, 0, 0 with Min -2 and Max 9.
    std::fill(points_.begin(), points_.end(), 0);
    const int n = std::min(count, static_cast<int>(points_.size()));
    std::copy(values, values + n, points_.begin());
    if (n > 0) {
        const auto [lo, hi] = std::minmax_element(values, values + n);
        min_ = *lo;
        max_ = *hi;
    }
    Changed();
}
