/*
 * Holds pictures in a vector whose positions are the indexes callers use, and draws them through a
 * canvas's painter. Pictures are converted once, when added, so later reads find one pixel format.
 */
#include "platform/skin/PngImageList.h"

#include "platform/vcl/Graphics.h"

#include <QPainter>

#include <algorithm>

TspPngImageList::TspPngImageList(TComponent* owner) : TComponent(owner) {}

void TspPngImageList::SetSize(int width, int height)
{
    // Negative sizes become zero; pictures already in the list are not rescaled.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
}

int TspPngImageList::Add(const QImage& image)
{
    if (image.isNull()) return -1;
    images_.push_back(image.convertToFormat(QImage::Format_ARGB32));
    return Count() - 1;
}

int TspPngImageList::AddFromFile(const std::string& path)
{
    QImage image;
    if (!image.load(QString::fromStdString(path), "PNG")) return -1;
    return Add(image);
}

void TspPngImageList::Delete(int index)
{
    // Later pictures move down by one, so indexes above this one change.
    if (index >= 0 && index < Count()) images_.erase(images_.begin() + index);
}

void TspPngImageList::Clear() { images_.clear(); }

QImage TspPngImageList::PngImage(int index) const { return index >= 0 && index < Count() ? images_[index] : QImage(); }

void TspPngImageList::Draw(TCanvas* canvas, int x, int y, int index, int opacity) const
{
    if (!canvas || index < 0 || index >= Count()) return;
    const QImage& image = images_[index];
    canvas->Paint([&](QPainter& painter) {
        // Out-of-range opacity is clamped before scaling: 300 draws as 255, fully opaque.
        painter.setOpacity(std::clamp(opacity, 0, 255) / 255.0);
        painter.drawImage(x, y, image);
    });
}
