// The arithmetic of the preview's navigation: zoom presets and their steps, the view setting a
// document's saved zoom gives, the keypad page number, the auto-scroll speeds and the scroll
// bars that stand for the viewer's extent (the viewers report thousands of pixels).
#pragma once

#include <cstdint>

namespace preview {

// The zoom presets in the combo box and the zoom menu, in their order.
constexpr int kZoomPresetCount = 7;
constexpr int kZoomPresets[kZoomPresetCount] = {-249, -248, 50, 75, 100, 150, 200};

// The preset that zoom in (-246) or zoom out (-245) goes to from `zoom` (1.0 = 100 %), among the
// percentages only; 0 when there is none further.
int ZoomStepPreset(int command, double zoom);

// The combo index shown for (preset, zoom): the first preset equal to `preset` or to zoom x 100
// (truncated); 0 when none matches.
int ZoomPresetIndex(int preset, double zoom);

// Viewer mode (0 fit to page, 1 fit to width, 3 explicit) and zoom for a document's saved preset.
struct ViewSetting {
    int mode;
    double zoom;
};
ViewSetting SavedZoomSetting(int preset, double viewerZoom, double frameZoom);

// Auto-scroll speeds: pixels per tick and the tick in milliseconds.
struct AutoScrollParams {
    int16_t pixels;
    int16_t interval;
};
constexpr int kAutoScrollStepCount = 9;
extern const AutoScrollParams kAutoScrollSteps[kAutoScrollStepCount];

// The step index an auto-scroll command (-236 faster, -235 slower, or an index) leads to from
// `current`; -1 when it changes nothing.
int AutoScrollIndex(int command, int current);
// The vertical position change per tick; 0 while the bar has no range (nothing to scroll).
double AutoScrollStep(int pixels, int verticalRange);

// A scroll bar standing for a viewer extent: range 0..extent x 1000 against the viewer's size.
struct BarSetting {
    int maximum;
    int pageSize;
    int range;     // maximum - page size
    int position;  // position (0..1) x range
};
BarSetting ScrollBarSetting(double extent, int viewerSize, double position);
// The bar's large change: the viewer's size less 5 %.
int PageStep(int viewerSize);
// Whether a viewer extent (thousands of pixels) is larger than the viewer.
bool ExtentExceeds(double extent, int viewerSize);

// A page number typed on the numeric keypad: waits while a further digit could still name a page.
class TypedPage {
public:
    enum class Timer { Keep, Wait, Due };  // Wait: 2000 ms unless already waiting; Due: 10 ms
    static constexpr int kWaitMs = 2000;
    static constexpr int kDueMs = 10;

    Timer Type(int digit, int pageCount);
    // The typed number (one-based page), emptied.
    int Take();
    int Number() const { return number_; }
    bool Empty() const { return number_ == 0 && digits_ == 0; }

private:
    uint16_t number_ = 0;
    int digits_ = 0;
};

}  // namespace preview
