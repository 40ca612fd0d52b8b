/*
 * Keeps one record per transition, with its rendered picture, in composeItems_, and refills the
 * row items from it on demand. Fill reads a category of the component into records and sets the
 * row count; OwnerDataFetch copies a record into the row of the same index, and RenderPreview
 * writes its picture to the record, where DrawIcon finds it. LargeImagesChange must first have
 * found two sample pictures. Without the component the queries give zero or empty results, and
 * without either COM object rendering returns false.
 */
#include "Externals/Subprojects/YOXComponents/effects/VideoComposeListView.h"

#include "Externals/Subprojects/YOXComponents/effects/TransformEngine.h"
#include "platform/com/Runtime.h"

#include <exception>

void TVideoComposeListItem::DrawIcon(TCanvas* canvas, const TRect& rect)
{
    auto* list = dynamic_cast<TVideoComposeListView*>(ListView());
    if (!list || DrawRowSmallImage(list, canvas, rect)) return;
    const auto* compose = list->ComposeItem(Index());
    if (!compose || !compose->picture) return;
    const TBitmap* picture = compose->picture.get();
    // Centres the picture: between 10 and 110 a width of 80 starts at 20. A larger picture sticks
    // out on both sides.
    canvas->Draw((rect.Left + rect.Right - picture->Width()) / 2, (rect.Top + rect.Bottom - picture->Height()) / 2, picture);
}

void TVideoComposeListItem::SetDefaultProgress(double value)
{
    // An unchanged default leaves the current progress alone, so fetching a row again does not set
    // back a preview that is playing.
    if (value == DefaultProgress()) return;
    SetDefaultProgressValue(value);
    SetProgressValue(value);
}

void TVideoComposeListItem::UpdateProgress()
{
    SetProgressValue(Progress() + 0.01);
    // The loop runs from -0.1 to about 0.9, frame times -10 to 90, and so passes both ends of the
    // 0 to 80 timeline in RenderPreview's script.
    if (Progress() > 0.9) SetProgressValue(-0.1);
    UpdateImage();
}

TVideoComposeListView::TVideoComposeListView(TComponent* owner, QWidget* parent) : TDynamicListView(owner, parent)
{
    if (FAILED(CoCreateInstance(CLSID_ImageCompose3(), nullptr, CLSCTX_INPROC_SERVER, __uuidof(IImageCompose3),
                                compose_.AsVoidOut())))
        compose_.Reset();
    engine_ = CreateTransformEngine();
    if (compose_) compose_->SetComposeParam("EffectsType", 2);
    SetOwnerData(true);
}

TVideoComposeListView::~TVideoComposeListView() = default;

std::unique_ptr<TStaticListItem> TVideoComposeListView::CreateListItem()
{
    return std::make_unique<TVideoComposeListItem>(this);
}

void TVideoComposeListView::Clear()
{
    composeItems_.clear();
    TDynamicListView::Clear();
}

// Adds a record but no row; the row appears once SetItemsCount covers it, as at the end of Fill.
void TVideoComposeListView::AddItem(const std::string& caption, long id)
{
    auto item = std::make_unique<tagCopmposeItem>();
    item->caption = caption;
    item->effectID = id;
    composeItems_.push_back(std::move(item));
}

// Records are held by pointer, so the result stays valid while others are added, until Clear or
// Fill empties the list.
TVideoComposeListView::tagCopmposeItem* TVideoComposeListView::ComposeItem(int index)
{
    return index >= 0 && index < int(composeItems_.size()) ? composeItems_[index].get() : nullptr;
}

int TVideoComposeListView::GetCategoriesCount() const
{
    LONG n = 0;
    return compose_ && SUCCEEDED(compose_->GetCategoriesCount(&n)) ? int(n) : 0;
}

std::string TVideoComposeListView::GetCategoryName(long index) const
{
    std::string name;
    return compose_ && SUCCEEDED(compose_->GetCategoryName(index, &name)) ? name : std::string();
}

int TVideoComposeListView::GetEffectsCount(long category) const
{
    LONG n = 0;
    return compose_ && SUCCEEDED(compose_->GetEffectsCount(category, &n)) ? int(n) : 0;
}

std::string TVideoComposeListView::GetEffectName(long category, long index) const
{
    std::string name;
    return compose_ && SUCCEEDED(compose_->GetEffectName(category, index, &name)) ? name : std::string();
}

// Gives 0 on failure, which RenderPreview treats like any ID below 1: it shows the first sample
// unchanged.
long TVideoComposeListView::GetEffectID(long category, long index) const
{
    LONG id = 0;
    return compose_ && SUCCEEDED(compose_->GetEffectAt(category, index, &id)) ? long(id) : 0;
}

void TVideoComposeListView::Fill(long category)
{
    if (category < 0) category = -1;
    BeginUpdate();
    ClearPreviews();
    composeItems_.clear();
    const int n = GetEffectsCount(category);
    for (int i = 0; i < n; ++i) AddItem(GetEffectName(category, i), GetEffectID(category, i));
    // The records must exist before the count is set, since a row fetched without one gets neither
    // caption nor effect ID.
    SetItemsCount(n);
    if (n > 0) {
        SetSelectedIndex(0);
        SetFocusedIndex(0);
    }
    EndUpdate();
}

bool TVideoComposeListView::OwnerDataFetch(TStaticListItem* item)
{
    auto* row = dynamic_cast<TVideoComposeListItem*>(item);
    tagCopmposeItem* compose = row ? ComposeItem(row->Index()) : nullptr;
    if (!compose) return true;
    row->Caption = compose->caption;
    row->SetEffectID(compose->effectID);
    row->SetDefaultProgress(compose->defaultProgress);
    row->SetStartProgress(compose->startProgress);
    // The picture outlives the row object, so progress is reset only for a record that has nothing
    // rendered yet.
    if (!compose->picture) row->ResetProgress();
    return true;
}

void TVideoComposeListView::LargeImagesChange()
{
    // Dropped first so that a list with fewer than two images leaves no old samples behind; the
    // last line likewise keeps both or neither.
    first_.Reset();
    second_.Reset();
    if (!LargeImages() || LargeImages()->Count() < 2) return;
    first_ = ImageListFrame(LargeImages(), 0);
    second_ = ImageListFrame(LargeImages(), 1);
    if (!first_ || !second_) first_.Reset(), second_.Reset();
}

bool TVideoComposeListView::RenderPreview(TDynamicListItem* row)
{
    auto* item = dynamic_cast<TVideoComposeListItem*>(row);
    tagCopmposeItem* compose = item ? ComposeItem(item->Index()) : nullptr;
    if (!compose_ || !engine_ || !first_ || !second_ || !compose) return false;
    // From here on a failure leaves the record without a picture, and DrawIcon then draws nothing.
    compose->picture.reset();
    try {
        if (item->EffectID() <= 0) return FrameToBitmap(first_.Get(), compose->picture);
        if (FAILED(engine_->SetInputImage(0, first_.Get())) || FAILED(engine_->SetInputImage(1, first_.Get())) ||
            FAILED(engine_->SetInputImage(2, second_.Get())))
            return false;
        // Start at 0 because the results of the two calls are not checked and the values go into
        // the script either way.
        LONG tilesWidth = 0, tilesHeight = 0;
        compose_->get_TilesWidth(&tilesWidth);
        compose_->get_TilesHeight(&tilesHeight);
        const std::string script = "<transforms><ImageCompose-Render effectid=\"" + std::to_string(item->EffectID()) +
                                   "\" tileswidth=\"" + std::to_string(tilesWidth) + "\" tilesheight=\"" +
                                   std::to_string(tilesHeight) +
                                   "\"> <timeline type=\"1\" begin=\"0\" end=\"80\" fadein=\"60\" fadeout=\"0\" "
                                   "completeness=\"1.0\" /></ImageCompose-Render></transforms>";
        // The temporary that owns the output lives to the end of this statement, so the raw
        // pointer stays valid during the conversion.
        return FrameToBitmap(RunTransformScript(engine_.Get(), item->Progress(), script).Get(), compose->picture);
    } catch (const std::exception&) {
        compose->picture.reset();
        return false;
    }
}
