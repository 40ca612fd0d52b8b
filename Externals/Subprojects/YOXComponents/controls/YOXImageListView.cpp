/*
 * Draws list cells that hold a thumbnail and a caption, and supplies the thumbnails from two
 * sources. RebuildCellLook turns the cell size, caption setting and skin section into a cached
 * look: a three-state background strip plus the picture and caption rectangles. DrawItem runs once
 * per painted cell, copies the matching strip column, then places the picture and the text by
 * those rectangles. A picture comes from the item's own image, scaled on demand by BuildThumbnail,
 * or from the file store, which answers later and triggers a repaint. The look must be rebuilt
 * whenever the cell size or skin changes, because thumbnails are fitted to its picture area.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXImageListView.h"

#include "Externals/Subprojects/YOXComponents/YOXListSkinData.h"
#include "Externals/Subprojects/YOXComponents/controls/ImagesStorage.h"
#include "Externals/Subprojects/YOXComponents/controls/ThumbnailFit.h"
#include "platform/vcl/Bitmap.h"
#include "utils/DrawUtils.h"
#include "utils/QELUtilsStrings.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace {
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
TRect Offset(const TRect& r, TPoint by) { return TRect(r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y); }
}  // namespace

// --- items -----------------------------------------------------------------------------------
void TYOXImageListItem::SetImage(std::unique_ptr<QImage> image)
{
    image_ = std::move(image);
    // Nothing is scaled here; DrawItem builds the thumbnail the next time the cell is painted.
    thumbnailDirty_ = true;
}

void TYOXImageListItem::SetCanResizeImage(bool value)
{
    canResizeImage_ = value;
    // DrawItem skips BuildThumbnail while this is off. Otherwise the missing source would make
    // BuildThumbnail clear the thumbnail that is to be kept.
    if (!value) image_.reset();
}

void TYOXImageListItem::BuildThumbnail(int boxWidth, int boxHeight, int minSize, bool force)
{
    // Cleared before the first exit, so that an item without a usable image is not tried again at
    // each paint.
    thumbnailDirty_ = false;
    const QImage* held = thumbnail_.GetImage();
    if (held && held->width() == boxWidth && held->height() == boxHeight && !force) return;
    // With no source or no room the old thumbnail is dropped, and the cell then shows no picture.
    if (!image_ || image_->isNull() || boxWidth <= 0 || boxHeight <= 0) {
        thumbnail_.SetImage(nullptr);
        return;
    }
    const TSize target = FitThumbnailSize(image_->width(), image_->height(), boxWidth, boxHeight, minSize);
    if (held) {
        if (!force && held->width() == target.cx && held->height() == target.cy) return;
        thumbnail_.SetImage(nullptr);
    }
    std::unique_ptr<QImage> result;
    // A picture smaller than the target in both directions is kept at its own size instead of
    // being enlarged: 40x30 stays 40x30 for a 100x75 target. If the target has a side below 1,
    // result stays null and the thumbnail is cleared.
    if (image_->width() < target.cx && image_->height() < target.cy)
        result = std::make_unique<QImage>(image_->convertToFormat(QImage::Format_ARGB32_Premultiplied));
    else if (target.cx >= 1 && target.cy >= 1)
        result = std::make_unique<QImage>(image_->scaled(target.cx, target.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                              .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    thumbnail_.SetImage(std::move(result));
}

// --- view ------------------------------------------------------------------------------------
TYOXImageListView::TYOXImageListView(TComponent* owner, QWidget* parent)
    : TYOXListViewer(owner, parent), fileStore_(std::make_unique<ImagesStorage>()),
      measure_(std::make_unique<TBitmap>(1, 1))
{
    SetSkinDataName("YOXThumbnailItems");
    // ThumbnailOf returns null while a file is still being decoded. This repaint lets it look
    // again and find the finished picture.
    fileStore_->OnImageReady = [this](const std::string&) { Invalidate(); };
}

TYOXImageListView::~TYOXImageListView()
{
    // The items are freed later, by the base destructor, so their thumbnails are detached from the
    // storage here, while the items can still be reached through the view.
    for (int i = 0; i < ItemsCount(); ++i) ImageItem(i)->Thumbnail().SetStorage(nullptr);
    storage_ = nullptr;
    look_.strip.reset();
}

void TYOXImageListView::SetShowCaption(bool value)
{
    showCaption_ = value;
    ItemSizeChanged();
    Invalidate();
}

void TYOXImageListView::SetCanResizeImage(bool value)
{
    canResizeImage_ = value;
    // Existing items are switched here, while items added later take the setting in CreateItem.
    for (int i = 0; i < ItemsCount(); ++i) ImageItem(i)->SetCanResizeImage(value);
}

void TYOXImageListView::SetStorage(TImageStreamStorage* storage)
{
    storage_ = storage;
    for (int i = 0; i < ItemsCount(); ++i) ImageItem(i)->Thumbnail().SetStorage(storage);
}

// Called by the base class's InsertItem, which is why the casts to TYOXImageListItem elsewhere
// hold. A new item starts with the view's current resize setting and storage.
std::unique_ptr<TYOXListItem> TYOXImageListView::CreateItem()
{
    auto item = std::make_unique<TYOXImageListItem>(this);
    item->canResizeImage_ = canResizeImage_;
    item->thumbnail_.SetStorage(storage_);
    return item;
}

void TYOXImageListView::AddFiles(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        auto* item = static_cast<TYOXImageListItem*>(InsertItem(ItemsCount()));
        item->SetFileName(path);
        item->SetCaption(QFileInfo(QString::fromStdString(path)).fileName().toStdString());
    }
}

void TYOXImageListView::LoadAllThumbnails()
{
    // Before the first layout the picture area can still be empty, and the store needs its size to
    // fit the thumbnails.
    if (look_.pictureRect.IsEmpty()) RebuildCellLook();
    const TRect& box = look_.pictureRect;
    fileStore_->SetBox(box.Width(), box.Height(), minImageSize_);
    TYOXListItem* first = FirstVisibleItem();
    const int start = first ? first->Index() : 0;
    // What is on screen (and a screen beyond) first, then the rest in list order.
    const TRect client = GetClientRect();
    // The number of whole columns: a client width of 430 with cells of 100 and gaps of 10 gives
    // (430 - 10) / 110 = 3. The inner max avoids a division by zero, the outer one keeps at least
    // one column.
    const int perRow = std::max(1, (client.Width() - XBetweenItem()) / std::max(1, ItemWidth() + XBetweenItem()));
    // Two rows are added to the whole ones, for a partly scrolled row and one beyond. A height of
    // 300 with a row pitch of 100 gives 3 + 2 = 5 rows, so 15 items with 3 columns.
    const int rows = client.Height() / std::max(1, ItemHeight() + YBetweenItem()) + 2;
    const int screen = Orientation() == Vertical ? perRow * rows : client.Width() / std::max(1, ItemWidth()) + 2;
    for (int i = 0; i < ItemsCount(); ++i) {
        const std::string& path = ImageItem(i)->FileName();
        if (!path.empty()) fileStore_->Request(path, i >= start && i < start + screen);
    }
}

// Answers an item's questions through the two pointers, either of which may be null. Kind 1
// returns the picture height in value1 and the width in value2, and kind 11 the minimum image size
// in value2. Unlisted kinds, such as the selection change 0, go to the base class.
void TYOXImageListView::ItemNotify(TYOXListItem* item, int kind, int* value1, int* value2)
{
    switch (kind) {
    case 1:
        if (look_.pictureRect.IsEmpty()) RebuildCellLook();
        if (value2) *value2 = look_.pictureRect.Width();
        if (value1) *value1 = look_.pictureRect.Height();
        break;
    case 10: ChangeSkinData(); break;
    case 11:
        if (value2) *value2 = minImageSize_;
        break;
    default: TYOXListViewer::ItemNotify(item, kind, value1, value2);
    }
}

void TYOXImageListView::ChangeSkinData()
{
    TYOXListViewer::ChangeSkinData();
    sectionCached_ = false;
    // The base call reaches ItemSizeChanged only if the cell size changed. A new skin with equal
    // cell sizes still needs new backgrounds, hence the explicit rebuild.
    RebuildCellLook();
}

void TYOXImageListView::ItemSizeChanged()
{
    RebuildCellLook();
}

TYOXThumbnailBrowserData* TYOXImageListView::Section(const std::string& name) const
{
    return SkinData() ? SkinData()->FindCtrl<TYOXThumbnailBrowserData>(name) : nullptr;
}

void TYOXImageListView::CaptionFont(TFont* font) const
{
    if (const TYOXThumbnailBrowserData* s = SkinSection()) {
        font->SetName(s->PTFontName);
        font->SetHeight(s->PTFontHeight);
        font->SetStyle(s->PTFontStyle);
        font->SetColor(s->PTFontColor);
    } else {
        font->Assign(*const_cast<TYOXImageListView*>(this)->Font());
    }
}

// Measures on the private 1x1 bitmap, so the height is available outside painting. The caption
// font is set anew each time because skin and control font may have changed.
int TYOXImageListView::CaptionHeight()
{
    CaptionFont(measure_->Canvas()->Font());
    return measure_->Canvas()->TextHeight("Qtryq");
}

void TYOXImageListView::RebuildCellLook()
{
    // Dropped first, so that without a skin section DrawItem finds no strip and paints no
    // background.
    look_.strip.reset();
    const int W = ItemWidth(), H = ItemHeight();
    if (W <= 0 || H <= 0) return;
    const TYOXThumbnailBrowserData* section = SkinSection();
    // Without a section the cell is simply split. A 120x100 cell with a text height of 16 gets the
    // picture in rows 0 to 84 and the caption in 84 to 100. This path does not set sectionCached_,
    // so DrawItem comes back here until a section is found.
    if (!section) {
        if (showCaption_) {
            const int th = CaptionHeight();
            look_.pictureRect = TRect(0, 0, W, H - th);
            look_.captionRect = TRect(0, H - th, W, H);
        } else {
            look_.pictureRect = TRect(0, 0, W, H);
        }
        return;
    }
    BuildLook(look_, *section);
    sectionCached_ = true;
    for (int i = 0; i < ItemsCount(); ++i) {
        TYOXImageListItem* item = ImageItem(i);
        // The picture area may have changed, so each thumbnail is checked against it at its next
        // paint.
        item->thumbnailDirty_ = true;
        item->ownLook_.reset();
        // An item that names no section, or one that is not found, keeps a null ownLook_ and is
        // drawn with the view's look.
        if (item->SkinDataName().empty()) continue;
        if (const TYOXThumbnailBrowserData* own = Section(item->SkinDataName())) {
            item->ownLook_ = std::make_unique<TYOXCellLook>();
            BuildLook(*item->ownLook_, *own);
        }
    }
}

// Fills the strip and both rectangles from one skin section. The rectangles come from the normal
// state's frames alone, so picture and caption do not shift when a cell becomes hot or selected.
void TYOXImageListView::BuildLook(TYOXCellLook& look, const TYOXThumbnailBrowserData& T)
{
    const int W = ItemWidth(), H = ItemHeight();
    look.strip = std::make_unique<TBitmap>(3 * W, H, pf32bit);
    look.strip->Image().fill(Qt::transparent);
    const TBitmap* picture = SkinData() ? SkinData()->Picture(T.PictureIndex) : nullptr;
    if (showCaption_) {
        const int th = CaptionHeight();
        const TRect& TR = T.PTTextRect;
        int a = 0, inset = 0;
        if (T.PTTextClientRect.IsEmpty()) {
            const TPoint LT = T.PTLTTPoint, RB = T.PTRBTPoint;
            // The caption keeps the frame's lower margin. With H 120, a text frame from 80 to 100,
            // RB.Y 16 and th 14, the bottom is 120 + 80 + 16 - 100 = 116 and the top 102.
            look.captionRect = TRect(LT.X, H + TR.Top + RB.Y - th - TR.Bottom, W + TR.Left + RB.X - TR.Right,
                                     H + TR.Top + RB.Y - TR.Bottom);
            // The height of the text frame's upper and lower margins together. Continuing the
            // example with LT.Y 4, a is 100 + 4 - 80 - 16 = 8, so the text band starts at 120 - 8
            // - 14 = 98, four pixels above the caption.
            a = TR.Bottom + LT.Y - TR.Top - RB.Y;
            inset = LT.Y;
        } else {
            const TRect& C = T.PTTextClientRect;
            look.captionRect = TRect(C.Left, H + TR.Top + C.Bottom - th - TR.Bottom, W + TR.Left + C.Right - TR.Right,
                                     H + TR.Top + C.Bottom - TR.Bottom);
            a = TR.Bottom + C.Top - TR.Top - C.Bottom;
            inset = C.Top;
        }
        const TRect& IR = T.PTItemRect;
        // Taking inset off the caption's top gives the top of the text band, and the item frame's
        // own lower margin is then kept above it.
        look.pictureRect = TRect(T.PTLTIPoint.X, T.PTLTIPoint.Y, W + IR.Left + T.PTRBIPoint.X - IR.Right,
                                 look.captionRect.Top + IR.Top + T.PTRBIPoint.Y - IR.Bottom - inset);
        struct Column {
            TRect item;
            TPoint itemLT, itemRB;
            TRect text;
            TPoint textLT, textRB;
        } columns[3] = {
            {T.PTItemRect, T.PTLTIPoint, T.PTRBIPoint, T.PTTextRect, T.PTLTTPoint, T.PTRBTPoint},
            {T.PTActiveItemRect, T.PTLTSAPoint, T.PTRBSAPoint, T.PTActiveTextRect, T.PTLTATPoint, T.PTRBATPoint},
            {T.PTSelectItemRect, T.PTLTSIPoint, T.PTRBSIPoint, T.PTSelectTextRect, T.PTLTSTPoint, T.PTRBSTPoint},
        };
        // One column per state, in the order normal, hot, selected, which DrawItem relies on when
        // it picks the column.
        for (int s = 0; s < 3; ++s) {
            const Column& c = columns[s];
            ::DrawSkinRect(picture, look.strip.get(), TRect(s * W, 0, s * W + W, H - a - th), c.item, c.itemLT, c.itemRB);
            ::DrawSkinRect(picture, look.strip.get(), TRect(s * W, H - a - th, s * W + W, H), c.text, c.textLT, c.textRB);
        }
        return;
    }
    const TRect& R = T.PWIItemRect;
    // An empty client rectangle means that the section gives its picture area by the two corner
    // points instead. In both cases the far margins stay fixed while the cell grows.
    if (T.PWIClientRect.IsEmpty()) {
        look.pictureRect = TRect(T.PWILTIPoint.X, T.PWILTIPoint.Y, W + R.Left + T.PWIRBIPoint.X - R.Right,
                                 H + R.Top + T.PWIRBIPoint.Y - R.Bottom);
    } else {
        const TRect& C = T.PWIClientRect;
        look.pictureRect = TRect(C.Left, C.Top, W + R.Left + C.Right - R.Right, H + R.Top + C.Bottom - R.Bottom);
    }
    const struct {
        TRect rect;
        TPoint lt, rb;
    } columns[3] = {{T.PWIItemRect, T.PWILTIPoint, T.PWIRBIPoint},
                    {T.PWIActiveItemRect, T.PWILTSAPoint, T.PWIRBSAPoint},
                    {T.PWISelectItemRect, T.PWILTSIPoint, T.PWIRBSIPoint}};
    for (int s = 0; s < 3; ++s)
        ::DrawSkinRect(picture, look.strip.get(), TRect(s * W, 0, s * W + W, H), columns[s].rect, columns[s].lt, columns[s].rb);
}

// Returns the picture to draw now, or null if there is none yet. A file not found in the store is
// requested and appears after OnImageReady has caused another paint.
const QImage* TYOXImageListView::ThumbnailOf(TYOXImageListItem* item)
{
    if (item->FileName().empty()) return item->Thumbnail().GetImage();
    // File pictures are fitted to the view's picture area by the store, and asked for when drawn.
    const TRect& area = look_.pictureRect;
    // The box is set before the lookup, as it states the size the file thumbnails are to be fitted
    // to.
    fileStore_->SetBox(area.Width(), area.Height(), minImageSize_);
    if (const QImage* image = fileStore_->Find(item->FileName())) return image;
    fileStore_->Request(item->FileName(), true);
    return nullptr;
}

void TYOXImageListView::DrawItem(TBitmap* bitmap, TYOXListItem* listItem, TRect rect)
{
    TYOXListViewer::DrawItem(bitmap, listItem, rect);
    // The base call ran OnDrawItem, whose handler can turn the default drawing off after painting
    // the cell itself.
    if (!LastDefaultDraw()) return;
    auto* item = static_cast<TYOXImageListItem*>(listItem);
    if (!sectionCached_) RebuildCellLook();
    const TYOXCellLook& look = item->ownLook_ ? *item->ownLook_ : look_;
    const int W = ItemWidth(), H = ItemHeight();
    QPainter p(&bitmap->Image());
    if (look.strip) {
        const int column = item->Selected() ? 2 : item->Hot() ? 1 : 0;
        // Source mode replaces the pixels including their alpha instead of blending. It is
        // switched back so that a transparent thumbnail lets the background show through.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(rect.Left, rect.Top), look.strip->Image(), QRect(column * W, 0, W, H));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (item->ThumbnailDirty() && item->CanResizeImage())
        item->BuildThumbnail(look_.pictureRect.Width(), look_.pictureRect.Height(), minImageSize_, false);
    const TRect box = Offset(look.pictureRect, rect.TopLeft());
    // Reset first, so that a cell without a picture leaves an empty rectangle and not that of the
    // cell drawn before.
    lastThumbnailRect_ = TRect();
    if (const QImage* image = ThumbnailOf(item); image && image->width() > 0 && image->height() > 0) {
        lastThumbnailRect_ = PlaceThumbnail(TSize(image->width(), image->height()), box, minImageSize_);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(ToQRect(lastThumbnailRect_), *image);
    }
    // The canvas paints on the same image next, and Qt allows only one active painter per image.
    p.end();
    if (showCaption_ && !item->Caption().empty()) {
        TCanvas* canvas = bitmap->Canvas();
        CaptionFont(canvas->Font());
        TRect caption = Offset(look.captionRect, rect.TopLeft());
        const std::string text = QELUTILS::ClipString(item->Caption(), canvas, caption.Width());
        canvas->Brush()->Style = bsClear;
        canvas->DrawText(text, caption, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

// Builds a half-transparent picture of the selected cells. Vertical lists show up to four: two
// side by side, a third centred below, or a 2x2 block. Horizontal lists show up to three in a row.
// With nothing selected dragImage_ stays null and the base class draws no drag picture.
void TYOXImageListView::CreateDragImage()
{
    dragImage_.reset();
    const int W = ItemWidth(), H = ItemHeight(), X = XBetweenItem(), Y = YBetweenItem();
    std::vector<TYOXListItem*> selected;
    for (int i = 0; i < ItemsCount(); ++i)
        if (Items(i)->Selected()) selected.push_back(Items(i));
    const int n = static_cast<int>(selected.size());
    if (n == 0 || W <= 0 || H <= 0) return;  // nothing to show (also in Horizontal)
    std::vector<TPoint> at;
    int width = W, height = H;
    if (Orientation() == Vertical) {
        if (n >= 2) width = 2 * W + X;
        if (n >= 3) height = 2 * H + Y;
        at = {{0, 0}, {W + X, 0}};
        if (n == 3) at.push_back({W / 2 + X / 2, H + Y});
        else at.insert(at.end(), {{0, H + Y}, {W + X, H + Y}});
    } else {
        const int shown = std::min(n, 3);
        width = shown * W + (shown - 1) * X;
        for (int i = 0; i < shown; ++i) at.push_back({i * (W + X), 0});
    }
    dragImage_ = std::make_unique<TBitmap>(width, height, pf32bit);
    dragImage_->Image().fill(Qt::transparent);
    QPainter p(&dragImage_->Image());
    p.setOpacity(0.5);
    for (int i = 0; i < std::min<int>(n, static_cast<int>(at.size())); ++i) {
        // Each cell is drawn on its own bitmap, since the opacity belongs to this painter and
        // DrawItem opens another. OnDrawItem also runs for these cells.
        TBitmap cell(W, H, pf32bit);
        cell.Image().fill(Qt::transparent);
        DrawItem(&cell, selected[static_cast<size_t>(i)], TRect(0, 0, W, H));
        p.drawImage(at[static_cast<size_t>(i)].X, at[static_cast<size_t>(i)].Y, cell.Image());
    }
}
