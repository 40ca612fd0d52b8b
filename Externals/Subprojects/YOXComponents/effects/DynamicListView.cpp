/*
 * Keeps the previews of list items current without stalling the interface. A change of an item's
 * progress ends in RequestPreview, which renders the hot row at once and queues other rows; the
 * queue calls RenderInBackground, which renders on this thread or submits a job to the worker,
 * whose frame comes back through a callback. Rows are named by index throughout, so the hot row,
 * the queue and the epoch have to be considered whenever rows move or go.
 */
#include "Externals/Subprojects/YOXComponents/effects/DynamicListView.h"

#include "utils/media/MediaData.h"
#include "platform/vcl/Timer.h"

#include <QWidget>

ComPtr<IUnknown> ImageListFrame(const TCustomImageList* images, int index)
{
    if (!images || index < 0 || index >= images->Count()) return nullptr;
    return ImageFrame(images->Image(index));
}

ComPtr<IUnknown> ImageFrame(const QImage& image)
{
    if (image.isNull()) return nullptr;
    TBitmap bitmap(image.width(), image.height(), pf32bit);
    bitmap.Image() = image.convertToFormat(QImage::Format_ARGB32);
    IQELUncompressedVideoFrame* frame = nullptr;
    if (!Kor3::BitmapToVideoData(&bitmap, &frame, true, false) || !frame) return nullptr;
    return ComPtr<IUnknown>::Attach(frame);
}

bool FrameToBitmap(IUnknown* frame, std::unique_ptr<TBitmap>& bitmap)
{
    ComPtr<IQELMediaData> media;
    if (!frame || FAILED(frame->QueryInterface(__uuidof(IQELMediaData), media.AsVoidOut()))) return false;
    return Kor3::VideoDataToBitmap(media.Get(), bitmap) && bitmap;
}

void TDynamicListItem::DrawIcon(TCanvas* canvas, const TRect& rect)
{
    TStaticListView* list = ListView();
    if (!list) return;
    // True for every view but the icon view, even if no small picture exists, so previews appear
    // in icon view alone.
    if (DrawRowSmallImage(list, canvas, rect)) return;
    std::unique_ptr<TBitmap> bitmap;
    if (!FrameToBitmap(preview_.Get(), bitmap)) return;
    canvas->Draw((rect.Left + rect.Right - bitmap->Width()) / 2, (rect.Top + rect.Bottom - bitmap->Height()) / 2, bitmap.get());
}

void TDynamicListItem::UpdateImage()
{
    if (auto* list = dynamic_cast<TDynamicListView*>(ListView())) list->RequestPreview(this);
}

void TDynamicListItem::SetDefaultProgress(double value)
{
    // An equal value changes nothing, even where the animation has moved progress_ away from the
    // default.
    if (value == defaultProgress_) return;
    defaultProgress_ = progress_ = value;
    UpdateImage();
}

void TDynamicListItem::UpdateProgress()
{
    // At 0.01 a step and 15 ms a tick, a sweep from 0 to 1 takes about 1.5 seconds before it
    // starts over.
    progress_ += 0.01;
    if (progress_ > 1.0) progress_ = 0;
    UpdateImage();
}

void TDynamicListItem::BeginProgress()
{
    progress_ = startProgress_;
    UpdateImage();
}

void TDynamicListItem::ResetProgress()
{
    progress_ = defaultProgress_;
    UpdateImage();
}

TDynamicListView::TDynamicListView(TComponent* owner, QWidget* parent)
    : TStaticListView(owner, parent), pending_(Widget(), [this](int row) { RenderInBackground(row); })
{
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    timer_->SetInterval(15);
    timer_->OnTimer = [this](TComponent*) { HoverTick(); };
    CursorSource = [this] { return ScreenToClient(CursorPos()); };
}

TDynamicListView::~TDynamicListView()
{
    timer_->SetEnabled(false);
    // Destroying the worker joins its thread, so no job is still running while the list's other
    // members are torn down.
    worker_.reset();
}

void TDynamicListView::StartPreviewWorker(ComPtr<IImageTransforms> engine)
{
    // With a null engine there is no worker, and every preview is rendered on the interface
    // thread.
    if (engine) worker_ = std::make_unique<PreviewWorker>(Widget(), std::move(engine));
}

void TDynamicListView::RenderInBackground(int row)
{
    // CachedItem does not create items, so a queued row whose object has gone is skipped instead
    // of being fetched again.
    auto* item = dynamic_cast<TDynamicListItem*>(CachedItem(row));
    if (!item) return;
    PreviewWorker::Job job = worker_ ? PreviewJob(item) : PreviewWorker::Job();
    if (!job) {
        RenderPreview(item);
        UpdateItem(row);
        return;
    }
    // The epoch is copied at submission and compared on return: a Clear in between raises epoch_
    // from 4 to 5, say, and the late frame is dropped.
    worker_->Submit(std::move(job), [this, row, epoch = epoch_](ComPtr<IUnknown> frame) {
        // The hot row animates on this thread: an older background picture must not replace it.
        if (epoch != epoch_ || row == hot_) return;
        // The item is looked up again because the one that gave the job may no longer exist.
        if (auto* target = dynamic_cast<TDynamicListItem*>(CachedItem(row))) {
            target->SetPreview(frame.Get());
            UpdateItem(row);
        }
    });
}

std::unique_ptr<TStaticListItem> TDynamicListView::CreateListItem() { return std::make_unique<TDynamicListItem>(this); }

TDynamicListItem* TDynamicListView::DynamicItem(int index) { return dynamic_cast<TDynamicListItem*>(GetItem(index)); }

void TDynamicListView::Delete(int index)
{
    // With row 5 hot, deleting row 3 makes row 4 hot, and deleting row 5 leaves none.
    if (index == hot_) hot_ = -1;
    else if (hot_ > index) --hot_;
    const bool inFlight = worker_ && worker_->Outstanding() > 0;
    TStaticListView::Delete(index);
    if (inFlight) {
        // Pictures on their way name rows that have moved: drop them and ask again.
        worker_->Cancel();
        // Cancel reaches only jobs not yet started; the new epoch discards those running or
        // already handed back.
        ++epoch_;
        for (int row = 0; row < GetCount(); ++row) pending_.Add(row);
    }
}

void TDynamicListView::Clear()
{
    // Waiting rows and frames on their way are dropped before the items go, so neither can reach a
    // new item that takes the same index.
    pending_.Clear();
    if (worker_) worker_->Cancel();
    ++epoch_;
    hot_ = -1;
    TStaticListView::Clear();
}

// The base calls this as it drops its items, from Clear and from SetItemsCount. Rows may stay
// queued, since RenderInBackground looks each one up afresh.
void TDynamicListView::ItemsReset()
{
    hot_ = -1;
    ++epoch_;
}

void TDynamicListView::RequestPreview(TDynamicListItem* item)
{
    const int row = item->Index();
    // hot_ is -1 when no row is hot, so the first test keeps an item without a row from matching
    // it.
    if (row >= 0 && row == hot_)
        RenderPreview(item);
    else
        pending_.Add(row);
}

void TDynamicListView::FlushPreviews()
{
    pending_.Flush();
    // Flushing can itself submit jobs, so the wait for the worker has to come second.
    if (worker_) worker_->Wait();
    Invalidate();
}

void TDynamicListView::ReleaseHot()
{
    if (TDynamicListItem* item = DynamicItem(hot_)) {
        // The reset runs while hot_ still names the row, so RequestPreview renders the default
        // picture at once instead of queueing it.
        item->ResetProgress();
        UpdateItem(hot_);
    }
    hot_ = -1;
}

void TDynamicListView::HoverTick()
{
    const TPoint p = CursorSource ? CursorSource() : TPoint{-1, -1};
    const int index = GetItemAt(p.X, p.Y);
    TDynamicListItem* item = index >= 0 ? DynamicItem(index) : nullptr;
    if (!item) {
        if (hot_ >= 0) ReleaseHot();
        return;
    }
    if (index != hot_) {
        if (hot_ >= 0) ReleaseHot();
        // The row becomes hot before BeginProgress, so its first picture is rendered directly;
        // with the initial start of 0.4, this tick ends at 0.41.
        hot_ = index;
        item->BeginProgress();
    }
    item->UpdateProgress();
    UpdateItem(index);
}

void TDynamicListView::MouseEntered() { timer_->SetEnabled(true); }

void TDynamicListView::MouseLeft()
{
    timer_->SetEnabled(false);
    if (hot_ >= 0) ReleaseHot();
}

void TDynamicListView::CMMouseEnter() { MouseEntered(); }

void TDynamicListView::CMMouseLeave() { MouseLeft(); }
