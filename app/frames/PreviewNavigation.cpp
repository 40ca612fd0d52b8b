#include "app/frames/PreviewNavigation.h"

namespace preview {

const AutoScrollParams kAutoScrollSteps[kAutoScrollStepCount] = {
    {1, 100}, {1, 50}, {1, 25}, {2, 25}, {3, 20}, {4, 20}, {5, 15}, {8, 15}, {10, 15}};

int ZoomStepPreset(int command, double zoom)
{
    const double percent = zoom * 100;
    if (command == -246) {
        for (int i = 2; i < kZoomPresetCount; ++i)
            if (kZoomPresets[i] > percent) return kZoomPresets[i];
    } else if (command == -245) {
        for (int i = kZoomPresetCount - 1; i >= 2; --i)
            if (kZoomPresets[i] < percent) return kZoomPresets[i];
    }
    return 0;
}

int ZoomPresetIndex(int preset, double zoom)
{
    const int percent = static_cast<int>(zoom * 100);
    for (int i = 0; i < kZoomPresetCount; ++i)
        if (kZoomPresets[i] == preset || kZoomPresets[i] == percent) return i;
    return 0;
}

ViewSetting SavedZoomSetting(int preset, double viewerZoom, double frameZoom)
{
    if (preset == -249) return {0, viewerZoom};
    if (preset == -248) return {1, viewerZoom};
    if (preset >= 1) return {3, preset * 0.01};
    return {1, frameZoom};
}

int AutoScrollIndex(int command, int current)
{
    int index = command;
    if (command == -236) index = current + 1;
    else if (command == -235) index = current > 0 ? current - 1 : 0;
    return index >= 0 && index < kAutoScrollStepCount ? index : -1;
}

double AutoScrollStep(int pixels, int verticalRange)
{
    return verticalRange > 0 ? static_cast<double>(pixels) / verticalRange : 0.0;
}

BarSetting ScrollBarSetting(double extent, int viewerSize, double position)
{
    BarSetting bar;
    bar.maximum = static_cast<int>(extent * 1000);
    bar.pageSize = viewerSize;
    bar.range = bar.maximum - bar.pageSize;
    bar.position = static_cast<int>(position * bar.range);
    return bar;
}

int PageStep(int viewerSize) { return viewerSize - static_cast<int>(viewerSize * 0.05); }

bool ExtentExceeds(double extent, int viewerSize) { return static_cast<int>(extent * 1000) > viewerSize; }

TypedPage::Timer TypedPage::Type(int digit, int pageCount)
{
    const uint16_t typed = static_cast<uint16_t>(number_ * 10 + digit);
    int limit = 1;
    for (int i = 0; i <= digits_; ++i) limit *= 10;
    if (limit <= pageCount && pageCount >= typed * 10) {
        number_ = typed;
        ++digits_;
        return Timer::Wait;
    }
    if (pageCount >= typed) {
        number_ = typed;
        digits_ = 0;
    }
    return Timer::Due;
}

int TypedPage::Take()
{
    const int number = number_;
    number_ = 0;
    digits_ = 0;
    return number;
}

}  // namespace preview
