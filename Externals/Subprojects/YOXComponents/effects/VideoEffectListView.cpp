/*
 * Lists video effects and renders each row's preview from image 0 of LargeImages, by two routes.
 * RenderPreview works at once on the list's own engine, while PreviewJob packs the same work into
 * a job for the worker's engine. Both take their input from SampleFor and their script from
 * PreviewScript, and both end in RunPreview. Each engine has its own flag telling whether it has
 * been given the current drawing colour. Effect 515 also needs the overlay made from SetImage's
 * picture.
 */
#include "Externals/Subprojects/YOXComponents/effects/VideoEffectListView.h"

#include "Externals/Subprojects/YOXComponents/effects/EffectPreviewSamples.h"
#include "Externals/Subprojects/YOXComponents/effects/TransformEngine.h"
#include "platform/vcl/Bitmap.h"
#include "utils/media/MediaData.h"

#include <algorithm>
#include <exception>

void TVideoEffectListItem::SetEffectID(long id)
{
    effectID_ = id;
    UpdateImage();
}

void TVideoEffectListItem::SetParam(long param)
{
    param_ = param;
    UpdateImage();
}

void TVideoEffectListItem::UpdateProgress()
{
    SetProgressValue(Progress() + 0.01);
    // Steps of 0.01 up to 2.3 make a loop of about 230 updates before it starts again at 0.
    if (Progress() > 2.3) SetProgressValue(0);
    UpdateImage();
}

TVideoEffectListView::TVideoEffectListView(TComponent* owner, QWidget* parent) : TDynamicListView(owner, parent)
{
    SetEffectsTypes({vetAdjust, vetSpecial, vetEffect, vetTransform, vetDraw, vetText});
    engine_ = CreateTransformEngine();
    // The worker gets a separate engine because inputs, frame time and script are set on the
    // engine one after another; two threads sharing one would mix their runs.
    StartPreviewWorker(CreateTransformEngine());
}

TVideoEffectListView::~TVideoEffectListView() = default;

std::unique_ptr<TStaticListItem> TVideoEffectListView::CreateListItem()
{
    return std::make_unique<TVideoEffectListItem>(this);
}

// Rebuilds the table only; rows already in the list stay as they are until the next Fill.
void TVideoEffectListView::SetEffectsTypes(const TVideoEffectsTypes& types)
{
    effectsTypes_ = types;
    table_.Categories = VideoEffectScripts::BuildTable(types);
}

void TVideoEffectListView::SetImage(const QImage& image)
{
    image_ = image;
    UpdateVideoDataImage();
}

bool TVideoEffectListView::UpdateVideoDataImage()
{
    // Dropped before the checks, so a null or unusable image leaves no overlay and PreviewScript
    // then omits the element of effect 515.
    overlay_.Reset();
    if (image_.isNull() || image_.width() == 0 || image_.height() == 0) return false;
    // The pixels are passed on without a stride. Qt lays out its own ARGB32 images at four bytes a
    // pixel with no row padding, so 101 pixels take 404 bytes.
    const QImage argb = image_.convertToFormat(QImage::Format_ARGB32);
    IQELUncompressedVideoFrame* frame = nullptr;
    if (!Kor3::ByteArrayToVideoData(argb.constBits(), argb.width(), argb.height(), &frame, false) || !frame) return false;
    // Attach takes over the reference received with the frame instead of adding another.
    overlay_ = ComPtr<IUnknown>::Attach(frame);
    return true;
}

void TVideoEffectListView::SetDrawEffectsColor(TColor color)
{
    if (color == drawEffectsColor_) return;
    drawEffectsColor_ = color;
    // Both flags are cleared before any row is updated, so the next script built for either engine
    // carries the new colour.
    paintSettingsSent_ = false;
    workerSettingsSent_ = false;
    for (int i = 0; i < GetCount(); ++i)
        if (auto* item = dynamic_cast<TVideoEffectListItem*>(GetItem(i))) item->UpdateImage();
    Invalidate();
}

// The list owns the new row, so the returned pointer lasts only until the row is deleted or the
// list cleared. Null when the base made a row of another class.
TVideoEffectListItem* TVideoEffectListView::AddItem(const std::string& caption, long id)
{
    auto* item = dynamic_cast<TVideoEffectListItem*>(TStaticListView::AddItem());
    if (!item) return nullptr;
    item->Caption = caption;
    item->SetEffectID(id);
    item->SetStartProgress(GetStartProgress(id));
    item->SetDefaultProgress(GetDefaultProgress(id));
    return item;
}

void TVideoEffectListView::Fill(long category)
{
    // All negative categories are treated as one: -5 fills the list just as -1 does.
    if (category < 0) category = -1;
    BeginUpdate();
    Clear();
    const int n = GetEffectsCount(category);
    for (int i = 0; i < n; ++i) AddItem(GetEffectName(category, i), GetEffectID(category, i));
    if (GetCount() > 0) {
        SetSelectedIndex(0);
        SetFocusedIndex(0);
    }
    EndUpdate();
}

void TVideoEffectListView::LargeImagesChange()
{
    // The cached samples derive from the old image 0 and must go before the rows are queued, or
    // SampleFor would hand them out again.
    samples_.clear();
    sample_.Reset();
    sample_ = ImageListFrame(LargeImages(), 0);
    for (int i = 0; i < GetCount(); ++i)
        if (auto* item = dynamic_cast<TVideoEffectListItem*>(GetItem(i))) QueuePreview(item->Index());
}

// Callers must have checked LargeImages, whose size is read here for the overlay. They pass the
// flag of the engine that will run the script, and it is set here so that later scripts for that
// engine leave the paint settings out.
std::string TVideoEffectListView::PreviewScript(TVideoEffectListItem* item, bool& settingsSent, bool& withOverlay) const
{
    std::string elements;
    if (!settingsSent) {
        elements += VideoEffectScripts::PaintSettings(long(drawEffectsColor_));
        settingsSent = true;
    }
    TRect overlayRect;
    withOverlay = item->EffectID() == 515 && overlay_;
    if (withOverlay) {
        const int lw = LargeImages()->Width(), lh = LargeImages()->Height();
        // Centres the overlay on the sample: a width of 80 on 100 spans 10 to 90, and one of 120
        // spans -10 to 110.
        overlayRect = TRect((lw - image_.width()) / 2, (lh - image_.height()) / 2, (image_.width() + lw) / 2,
                            (image_.height() + lh) / 2);
    }
    if (item->EffectID() != 515 || withOverlay) elements += VideoEffectScripts::EffectElement(item->EffectID(), item->Param(), overlayRect);
    return VideoEffectScripts::Script(elements);
}

// Makes the input of an effect once and keeps it by ID. A null before image marks effects that
// show only their result; these share sample_ as their frame. The reference is valid until
// LargeImagesChange empties the cache.
const TVideoEffectListView::Sample& TVideoEffectListView::SampleFor(long id)
{
    auto it = samples_.find(id);
    if (it != samples_.end()) return it->second;
    Sample sample{sample_, QImage()};
    if (EffectPreviewSamples::ShowsBeforeAndAfter(id) && LargeImages() && LargeImages()->Count() > 0) {
        sample.before = EffectPreviewSamples::Input(id, LargeImages()->Image(0));
        sample.frame = ImageFrame(sample.before);
    }
    return samples_.emplace(id, std::move(sample)).first->second;
}

namespace {

// Everything one run needs, held by value or counted reference, so that it can outlast the row and
// the cached sample it was made from.
struct PreviewRun {
    ComPtr<IUnknown> input;
    ComPtr<IUnknown> overlay;
    QImage before;
    double progress;
    std::string script;
};

// One preview on the given engine; the same on the interface thread and on the worker.
ComPtr<IUnknown> RunPreview(IImageTransforms* engine, const PreviewRun& run)
{
    if (!run.input || FAILED(engine->SetInputImage(0, run.input.Get()))) return nullptr;
    if (run.overlay && FAILED(engine->SetInputImage(1, run.overlay.Get()))) return nullptr;
    ComPtr<IUnknown> output = RunTransformScript(engine, run.progress, run.script);
    if (!output || run.before.isNull()) return output;
    // The output is turned into a bitmap, joined with the before image and wrapped as a frame
    // again, so callers get a frame in either case.
    std::unique_ptr<TBitmap> after;
    if (!FrameToBitmap(output.Get(), after)) return nullptr;
    return ImageFrame(EffectPreviewSamples::BeforeAndAfter(run.before, after->Image()));
}

}  // namespace

bool TVideoEffectListView::RenderPreview(TDynamicListItem* row)
{
    auto* item = dynamic_cast<TVideoEffectListItem*>(row);
    if (!item) return false;
    // Cleared first, so every failure below leaves the row without a preview rather than with an
    // outdated one.
    item->SetPreview(nullptr);
    if (!engine_ || !LargeImages() || !sample_) return false;
    if (item->EffectID() <= 0) {
        item->SetPreview(sample_.Get());
        return true;
    }
    try {
        const Sample& sample = SampleFor(item->EffectID());
        bool withOverlay = false;
        std::string script = PreviewScript(item, paintSettingsSent_, withOverlay);
        ComPtr<IUnknown> output = RunPreview(engine_.Get(), {sample.frame, withOverlay ? overlay_ : ComPtr<IUnknown>(), sample.before,
                                                             item->Progress(), std::move(script)});
        if (!output) return false;
        item->SetPreview(output.Get());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Building the job uses the sample cache and the settings flag without a lock, so it belongs on
// the interface thread; only the returned function runs on the worker.
PreviewWorker::Job TVideoEffectListView::PreviewJob(TDynamicListItem* row)
{
    auto* item = dynamic_cast<TVideoEffectListItem*>(row);
    // The sample itself, and rows with nothing to render, are done here at once.
    if (!item || !LargeImages() || !sample_ || item->EffectID() <= 0) return {};
    const Sample& sample = SampleFor(item->EffectID());
    bool withOverlay = false;
    std::string script = PreviewScript(item, workerSettingsSent_, withOverlay);
    // The job holds its own references and copies: the list may change its pictures meanwhile.
    // A picture at rest that shows before and after shows the effect in full; hovering plays it.
    const double progress = sample.before.isNull() ? item->Progress() : std::max(item->Progress(), 1.0);
    // For a before-and-after effect a progress of 0.21 has become 1.0, frame time 100, while 1.5
    // stays at 150; other effects keep 0.21.
    PreviewRun run{sample.frame, withOverlay ? overlay_ : ComPtr<IUnknown>(), sample.before, progress, std::move(script)};
    // The function captures neither the row nor the list, so both may change or go away before it
    // runs.
    return [run = std::move(run)](IImageTransforms* engine) { return RunPreview(engine, run); };
}
