// A bitmap of the drawing layer: 32-bit premultiplied ARGB pixels.
#pragma once

#include "platform/gdiplus/GdiplusTypes.h"

#include <QImage>

#include <memory>
#include <string>

namespace Gdiplus {

class Bitmap {
public:
    Bitmap(int width, int height);
    explicit Bitmap(const QImage& image);
    // A bitmap decoded from encoded picture bytes (PNG, BMP, JPEG ...); null when unreadable.
    static std::unique_ptr<Bitmap> FromBytes(const std::string& bytes);

    int GetWidth() const { return image_.width(); }
    int GetHeight() const { return image_.height(); }
    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }

private:
    QImage image_;
};

}  // namespace Gdiplus
