/*
 * Creates bitmaps that are blank, copied from a Qt image or decoded from bytes, all brought to one
 * premultiplied pixel format.
 */
#include "platform/gdiplus/GdiplusBitmap.h"

namespace Gdiplus {

Bitmap::Bitmap(int width, int height) : image_(std::max(0, width), std::max(0, height), QImage::Format_ARGB32_Premultiplied)
{
    // A new QImage has undefined pixels, so it must be cleared before anything is blended onto it.
    image_.fill(Qt::transparent);
}

Bitmap::Bitmap(const QImage& image) : image_(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)) {}

std::unique_ptr<Bitmap> Bitmap::FromBytes(const std::string& bytes)
{
    QImage image;
    if (bytes.empty() || !image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size())))
        return nullptr;
    return std::make_unique<Bitmap>(image);
}

}  // namespace Gdiplus
