/*
 * Moves pictures between TBitmap, PNG bytes and files through libpng's simplified API, holding
 * them as one QImage with straight alpha plus a flag that says whether that alpha counts. Assign
 * and LoadFromBytes set image and flag together; AssignTo and SaveToBytes read the flag to choose
 * a format with or without alpha. The file methods only wrap the byte methods, so PNG errors reach
 * their callers as EInvalidGraphic.
 */
#include "platform/vcl/PngImage.h"

#include "platform/vcl/FileBytes.h"
#include "platform/vcl/GraphicException.h"

#include <QImage>

#include <png.h>

namespace {

// Pictures larger than this in either direction are refused rather than allocated.
constexpr png_uint_32 MaxPngDimension = 32768;

}  // namespace

struct TPngImage::Data {
    QImage image;  // Format_ARGB32: B,G,R,A in memory
    bool alpha = false;
};

TPngImage::TPngImage() : d(std::make_unique<Data>()) {}
TPngImage::~TPngImage() = default;

void TPngImage::Assign(const TBitmap* bitmap)
{
    if (!bitmap || bitmap->Empty()) {
        d->image = QImage();
        d->alpha = false;
        return;
    }
    d->alpha = bitmap->PixelFormat() == pf32bit && bitmap->AlphaFormat() != afIgnored;
    if (d->alpha) {
        d->image = bitmap->Image().convertToFormat(QImage::Format_ARGB32);
        // Relabelling leaves the bytes as they are; the conversion then divides the colours by
        // alpha, since image must hold straight alpha. A red of 64 at alpha 128 becomes about 128.
        if (bitmap->AlphaFormat() == afPremultiplied) {
            QImage pre = d->image;
            pre.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
            d->image = pre.convertToFormat(QImage::Format_ARGB32);
        }
    } else {
        d->image = bitmap->DrawableImage().convertToFormat(QImage::Format_ARGB32);
    }
}

void TPngImage::AssignTo(TBitmap* bitmap) const
{
    if (!bitmap)
        return;
    if (d->image.isNull()) {
        bitmap->Assign(nullptr);
        return;
    }
    if (d->alpha) {
        bitmap->SetPixelFormat(pf32bit);
        bitmap->SetImage(d->image);
        bitmap->SetAlphaFormat(afDefined);
    } else {
        bitmap->SetPixelFormat(pfDevice);
        bitmap->SetImage(d->image.convertToFormat(QImage::Format_RGB32));
    }
}

int TPngImage::Width() const { return d->image.width(); }
int TPngImage::Height() const { return d->image.height(); }
bool TPngImage::Empty() const { return d->image.isNull(); }
bool TPngImage::HasAlpha() const { return d->alpha; }
const QImage& TPngImage::Image() const { return d->image; }

// The old picture is dropped first, so a failed load leaves the object empty. The new one is
// stored only after libpng has decoded all of it.
void TPngImage::LoadFromBytes(const uint8_t* data, size_t size)
{
    d->image = QImage();
    d->alpha = false;
    if (!data || size == 0)
        throw EInvalidGraphic("PNG error: no data");
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size))
        throw EInvalidGraphic(std::string("PNG error: ") + png.message);
    // Only the header has been read here, so an oversized picture is refused before memory is
    // taken for its pixels. The early exits from here on must free libpng's state themselves;
    // png_image_finish_read does that on its own.
    if (png.width == 0 || png.height == 0 || png.width > MaxPngDimension || png.height > MaxPngDimension) {
        png_image_free(&png);
        throw EInvalidGraphic("PNG error: unsupported picture size");
    }
    // Must be read before png.format is overwritten with the output layout, which has alpha in
    // every case. For a picture without alpha libpng fills in opaque values.
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_BGRA;
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
    if (image.isNull()) {
        png_image_free(&png);
        throw EInvalidGraphic("PNG error: not enough memory for the picture");
    }
    if (!png_image_finish_read(&png, nullptr, image.bits(), static_cast<png_int_32>(image.bytesPerLine()), nullptr))
        throw EInvalidGraphic(std::string("PNG error: ") + png.message);
    d->image = image;
    d->alpha = alpha;
}

std::vector<uint8_t> TPngImage::SaveToBytes() const
{
    if (d->image.isNull())
        throw EInvalidGraphic("PNG error: no picture to save");
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(d->image.width());
    png.height = static_cast<png_uint_32>(d->image.height());
    png.format = PNG_FORMAT_BGRA;
    QImage source = d->image;
    if (!d->alpha) {
        // Opaque pictures are written without an alpha channel.
        source = d->image.convertToFormat(QImage::Format_BGR888);
        png.format = PNG_FORMAT_BGR;
    }
    // The first call passes no buffer and only learns the encoded size; the second writes.
    // Afterwards size holds the bytes really written, and the vector is cut to it.
    png_alloc_size_t size = 0;
    const auto stride = static_cast<png_int_32>(source.bytesPerLine());
    if (!png_image_write_get_memory_size(png, size, 0, source.constBits(), stride, nullptr))
        throw EInvalidGraphic(std::string("PNG error: ") + png.message);
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, source.constBits(), stride, nullptr))
        throw EInvalidGraphic(std::string("PNG error: ") + png.message);
    bytes.resize(size);
    return bytes;
}

// False means the file could not be read, and the old picture stays. Bytes that are no PNG throw
// from LoadFromBytes and leave the picture empty.
bool TPngImage::LoadFromFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes))
        return false;
    LoadFromBytes(bytes.data(), bytes.size());
    return true;
}

bool TPngImage::SaveToFile(const std::string& path) const { return WriteFileBytes(path, SaveToBytes()); }
