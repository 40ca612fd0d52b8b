// TDynamicListView: a list whose items hold an animated preview (a media-core video frame)
// and a progress. While the mouse is over the list a 15 ms timer advances the progress of the
// item under it; an item the mouse leaves falls back to its default progress. The hot item is
// kept by row, so that rows whose item objects come and go (owner data) cannot leave it stale.
// The hot row's preview is rendered at once; the others follow in the background: on a worker
// thread where the list gives an off-thread job for them, else a few at a time in passes of the
// event loop. Either way a long list shows at once and its pictures follow.
#pragma once

#include "Externals/Subprojects/YOXComponents/effects/PreviewQueue.h"
#include "Externals/Subprojects/YOXComponents/effects/PreviewWorker.h"
#include "Externals/Subprojects/YOXComponents/effects/StaticListView.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

class TBitmap;
class TTimer;

// Picture index of the list as a video frame (bottom-up, opaque); null when there is none.
ComPtr<IUnknown> ImageListFrame(const TCustomImageList* images, int index);
// A picture as a video frame; null when it cannot be made.
ComPtr<IUnknown> ImageFrame(const QImage& image);
// The picture of a video frame; false when the frame is none or cannot be read.
bool FrameToBitmap(IUnknown* frame, std::unique_ptr<TBitmap>& bitmap);

class TDynamicListItem : public TStaticListItem {
public:
    explicit TDynamicListItem(TStaticListView* owner) : TStaticListItem(owner) {}

    double Progress() const { return progress_; }
    double StartProgress() const { return startProgress_; }
    double DefaultProgress() const { return defaultProgress_; }
    IUnknown* Preview() const { return preview_.Get(); }
    void SetPreview(IUnknown* frame) { preview_ = frame; }

    void DrawIcon(TCanvas* canvas, const TRect& rect) override;
    virtual void SetDefaultProgress(double value);
    virtual void UpdateProgress();
    virtual void BeginProgress();
    virtual void ResetProgress();
    // Re-renders the preview for the current progress: at once for the hot row, in the
    // background for the others.
    virtual void UpdateImage();
    void SetStartProgress(double value) { startProgress_ = value; }

protected:
    void SetProgressValue(double value) { progress_ = value; }
    void SetDefaultProgressValue(double value) { defaultProgress_ = value; }

private:
    double progress_ = 0.4;
    double startProgress_ = 0.4;
    double defaultProgress_ = 0.4;
    ComPtr<IUnknown> preview_;
};

class TDynamicListView : public TStaticListView {
public:
    explicit TDynamicListView(TComponent* owner, QWidget* parent = nullptr);
    ~TDynamicListView() override;

    void Delete(int index) override;
    void Clear() override;

    // The hot row (-1: none) and the hover timer.
    int HotIndex() const { return hot_; }
    TTimer* HoverTimer() const { return timer_; }
    // Where the mouse is, in client coordinates; the window system's cursor by default.
    std::function<TPoint()> CursorSource;

    // One step of the hover animation (the timer's tick).
    void HoverTick();
    void MouseEntered();
    void MouseLeft();

    // Renders every preview still waiting (tests, benchmarks).
    void FlushPreviews();
    int PendingPreviews() const { return pending_.Count() + (worker_ ? worker_->Outstanding() : 0); }

protected:
    std::unique_ptr<TStaticListItem> CreateListItem() override;
    // Renders the item's preview for its progress (false: it has none; nothing here).
    virtual bool RenderPreview(TDynamicListItem*) { return false; }
    // The item's preview as a job for the worker thread; none renders it here (RenderPreview).
    virtual PreviewWorker::Job PreviewJob(TDynamicListItem*) { return {}; }
    // Background previews go to a worker thread with an engine of its own.
    void StartPreviewWorker(ComPtr<IImageTransforms> engine);
    void QueuePreview(int row) { pending_.Add(row); }
    void ClearPreviews() { pending_.Clear(); }
    void CMMouseEnter() override;
    void CMMouseLeave() override;
    void ItemsReset() override;

private:
    friend class TDynamicListItem;
    TDynamicListItem* DynamicItem(int index);
    void ReleaseHot();
    void RequestPreview(TDynamicListItem* item);
    void RenderInBackground(int row);

    TTimer* timer_;
    int hot_ = -1;
    PreviewQueue pending_;
    std::unique_ptr<PreviewWorker> worker_;
    // Results of jobs asked for before the last clear are dropped.
    unsigned epoch_ = 0;
};
