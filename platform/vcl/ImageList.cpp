/*
 * Holds pictures that Add converts to ARGB32 at the list's one size, and draws them by index. A
 * change made through the methods ends in Changed, which calls the registered links and then
 * OnChange. Link and list point at each other: RegisterChanges sets Sender, and whichever of the
 * two is destroyed first undoes the pairing.
 */
#include "platform/vcl/ImageList.h"

#include "platform/vcl/Bitmap.h"

#include <QPainter>

#include <algorithm>

TChangeLink::~TChangeLink()
{
    if (Sender) Sender->UnRegisterChanges(this);
}

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}

TCustomImageList::~TCustomImageList()
{
    while (!links_.empty()) {
        // Taken out before OnFree runs, so a handler that unregisters this link finds nothing to
        // erase.
        TChangeLink* link = links_.back();
        links_.pop_back();
        if (link->OnFree) link->OnFree(link);
        link->Sender = nullptr;
    }
}

void TCustomImageList::SetSize(int width, int height)
{
    // An unchanged size keeps the pictures; only a real change drops them.
    if (width < 1 || height < 1 || (width == width_ && height == height_)) return;
    width_ = width;
    height_ = height;
    images_.clear();
    Changed();
}

int TCustomImageList::Add(const QImage& image)
{
    QImage picture = image.convertToFormat(QImage::Format_ARGB32);
    // A 32 by 16 picture put into a 16 by 16 list is squeezed to half its width.
    if (picture.width() != width_ || picture.height() != height_)
        picture = picture.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    images_.push_back(picture);
    Changed();
    return Count() - 1;
}

int TCustomImageList::Add(const TBitmap* bitmap)
{
    if (!bitmap) return -1;
    return Add(bitmap->DrawableImage());
}

void TCustomImageList::Delete(int index)
{
    if (index < 0 || index >= Count()) return;
    images_.erase(images_.begin() + index);
    Changed();
}

void TCustomImageList::Clear()
{
    if (images_.empty()) return;
    images_.clear();
    Changed();
}

QImage TCustomImageList::Image(int index) const
{
    return index >= 0 && index < Count() ? images_[static_cast<size_t>(index)] : QImage();
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const
{
    if (!canvas || index < 0 || index >= Count()) return;
    QImage picture = images_[static_cast<size_t>(index)];
    if (!enabled) {
        // Grayscale8 has no alpha, so the alpha comes from the untouched picture, halved: 255
        // becomes 127.
        QImage grey = picture.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
        for (int row = 0; row < grey.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(grey.scanLine(row));
            const auto* src = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
            for (int col = 0; col < grey.width(); ++col) line[col] = qRgba(qRed(line[col]), qGreen(line[col]), qBlue(line[col]), qAlpha(src[col]) / 2);
        }
        picture = grey;
    }
    canvas->DrawImage(x, y, picture);
}

void TCustomImageList::RegisterChanges(TChangeLink* link)
{
    if (!link || std::find(links_.begin(), links_.end(), link) != links_.end()) return;
    link->Sender = this;
    links_.push_back(link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* link)
{
    auto it = std::find(links_.begin(), links_.end(), link);
    if (it == links_.end()) return;
    links_.erase(it);
    link->Sender = nullptr;
}

void TCustomImageList::Changed()
{
    // Goes over a copy, because a handler may register or unregister links and so change links_.
    for (TChangeLink* link : std::vector<TChangeLink*>(links_))
        if (link->OnChange) link->OnChange(link);
    if (OnChange) OnChange(this);
}
