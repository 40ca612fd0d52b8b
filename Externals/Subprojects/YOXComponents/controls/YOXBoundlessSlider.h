// TYOXBoundlessSlider: a bar that shows either endless activity (a marquee: a thumb, or a group
// of thumbs, running from left to right again and again while Run is on) or ordinary progress
// (Progress on: a bar from the left whose length follows Position between Min and Max).
// Without a skin it draws colour gradients and a caption whose grey level follows the running
// thumb; with a skin it cuts its thumb from the skin picture.
#pragma once

#include "platform/skin/SkinCustomControl.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TTimer;
class TYOXBoundlessSliderSkinData;

enum TYOXBorderStyle : uint8_t { sRect3D = 0, sFlatRect = 1, sFlatRoundRect = 2 };
enum TYOXBlsSliderStyle : uint8_t { bsGradient = 0, bsThumbs = 1 };

class TYOXBoundlessSlider : public TspSkinCustomControl {
public:
    explicit TYOXBoundlessSlider(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXBoundlessSlider() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    TYOXBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TYOXBorderStyle value);
    TYOXBlsSliderStyle SliderStyle() const { return sliderStyle_; }
    void SetSliderStyle(TYOXBlsSliderStyle value);
    bool AutoThumbLength() const { return autoThumbLength_; }
    void SetAutoThumbLength(bool value);
    int ThumbLength() const { return thumbLength_; }
    // Limited to Width - 2.
    void SetThumbLength(int value);
    int ThumbCount() const { return thumbCount_; }
    void SetThumbCount(int value);
    bool DivideThumb() const { return divideThumb_; }
    void SetDivideThumb(bool value) { divideThumb_ = value; }
    int Interval() const { return interval_; }
    // Accepted only for 1 <= value < Width div 2.
    void SetInterval(int value);
    bool Progress() const { return progress_; }
    void SetProgress(bool value);
    int Min() const { return min_; }
    void SetMin(int value);
    int Max() const { return max_; }
    void SetMax(int value);
    // The progress value; 0 while Progress is off.
    int Position() const { return progress_ ? position_ : 0; }
    // Only in progress mode and only within Min .. Max.
    void SetPosition(int value);
    bool Run() const { return run_; }
    void SetRun(bool value);
    TColor ColorBorder() const { return colorBorder_; }
    void SetColorBorder(TColor value);
    TColor ColorBack() const { return colorBack_; }
    void SetColorBack(TColor value);
    TColor ColorThumb() const { return colorThumb_; }
    void SetColorThumb(TColor value);
    TColor ColorThumbEnd() const { return colorThumbEnd_; }
    void SetColorThumbEnd(TColor value);

    // Stops the marquee where it is (Run keeps its value) and empties the bar.
    void Clear();
    // One step of the marquee (the timer's event).
    void Timer1Timer(TComponent* sender = nullptr);
    void ResizeThumb();
    void CreateThumbBitmap();
    void ChangeSkinData() override;

    TTimer* Timer() const { return timer_; }
    const TBitmap* ThumbBitmap() const { return thumbBitmap_.get(); }
    // The marquee position in pixels (the progress value in progress mode).
    int RawPosition() const { return position_; }
    // Gap between the thumbs of the bsThumbs style.
    int ThumbGap() const;
    // Where the bsThumbs progress bar draws its thumbs: left edge and width of each.
    std::vector<std::pair<int, int>> ProgressThumbs() const;
    // The grey level of the caption of the unskinned bsGradient bar (0 black .. 255 white).
    int CaptionGrey();

protected:
    void Resize() override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;

private:
    TYOXBoundlessSliderSkinData* Skin() const;
    bool Skinned() const;
    // Left, top, right and bottom margins of the skinned bar.
    TRect Margins() const;
    // Pixels of progress over a length: the share of Position between Min and Max.
    int ProgressLength(int length) const;
    void DrawGradient(TCanvas* canvas, TColor color1, TColor color2, int x, int y, int w, int h) const;
    void DrawBorder(TCanvas* canvas, int left, int top, int right, int bottom) const;
    void UpdateRegion();

    bool run_ = false;
    bool hasRun_ = true;
    bool autoThumbLength_ = true;
    int thumbLength_ = 30;
    bool progress_ = false;
    int min_ = 0, max_ = 100;
    int position_ = 0;
    int interval_ = 2;
    int thumbCount_ = 3;
    bool divideThumb_ = true;
    int thumbStart_ = 0, thumbEnd_ = 0, wrappedStart_ = 0, wrappedEnd_ = 0;
    TTimer* timer_;
    std::unique_ptr<TBitmap> thumbBitmap_;
    std::string caption_;
    TYOXBorderStyle borderStyle_ = sRect3D;
    TYOXBlsSliderStyle sliderStyle_ = bsGradient;
    TColor colorBorder_ = clBtnShadow, colorThumb_ = clBtnShadow, colorThumbEnd_ = clWindow, colorBack_ = clWindow;
};
