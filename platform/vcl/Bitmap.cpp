/*
 * Holds the pixels in one QImage and, beside it, the pixel format asked for, because several of
 * the formats share a QImage format. The canvas is given the address of that QImage, so the
 * methods assign new images into it and never replace the object itself. LoadFromFile goes through
 * SetImage, which also settles the format. DrawableImage builds a separate image for drawing and
 * leaves the stored pixels as they are.
 */
#include "platform/vcl/Bitmap.h"

#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cstring>

namespace {

// QImage has no 4-bit format, so pf4bit is stored with one byte per pixel like pf8bit. pfDevice
// and pfCustom fall through to 32 bits without alpha.
QImage::Format QtFormat(TPixelFormat format)
{
    switch (format) {
    case pf1bit: return QImage::Format_Mono;
    case pf4bit:
    case pf8bit: return QImage::Format_Indexed8;
    case pf15bit: return QImage::Format_RGB555;
    case pf16bit: return QImage::Format_RGB16;
    case pf24bit: return QImage::Format_BGR888;
    case pf32bit: return QImage::Format_ARGB32;
    default: return QImage::Format_RGB32;
    }
}

QImage NewImage(int width, int height, TPixelFormat format)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QtFormat(format));
    if (image.isNull())
        return image;  // too large: stays empty
    switch (image.format()) {
    case QImage::Format_Mono:
        // Index 1 is white, so filling with 1 makes new pixels white; the 8-bit case does the same
        // with index 255 of a grey ramp.
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        image.fill(1);
        break;
    case QImage::Format_Indexed8: {
        QList<QRgb> grey;
        for (int i = 0; i < 256; ++i)
            grey << qRgb(i, i, i);
        image.setColorTable(grey);
        image.fill(255);
        break;
    }
    case QImage::Format_ARGB32:
        image.fill(0x00FFFFFFu);
        break;
    default:
        image.fill(Qt::white);
    }
    return image;
}

}  // namespace

struct TBitmap::Data {
    QImage image;
    TPixelFormat format = pfDevice;
    TAlphaFormat alpha = afIgnored;
    bool transparent = false;
    TColor transparentColor = clDefault;
    // Declared after image, whose address it takes, so that it is built later and destroyed
    // earlier.
    TCanvas canvas{&image};
};

TBitmap::TBitmap() : d(std::make_unique<Data>()) {}

TBitmap::TBitmap(int width, int height, TPixelFormat format) : TBitmap()
{
    d->format = format;
    d->image = NewImage(width, height, format);
}

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TBitmap* other)
{
    if (other == this)
        return;
    if (!other) {
        // Only the pixels go; the format, alpha and transparency settings stay as they were.
        d->image = QImage();
        return;
    }
    d->image = other->d->image.copy();
    d->format = other->d->format;
    d->alpha = other->d->alpha;
    d->transparent = other->d->transparent;
    d->transparentColor = other->d->transparentColor;
}

int TBitmap::Width() const { return d->image.width(); }
int TBitmap::Height() const { return d->image.height(); }
void TBitmap::SetWidth(int width) { SetSize(width, Height()); }
void TBitmap::SetHeight(int height) { SetSize(Width(), height); }

void TBitmap::SetSize(int width, int height)
{
    if (width == Width() && height == Height())
        return;
    QImage fresh = NewImage(width, height, d->format);
    if (!fresh.isNull() && !d->image.isNull()) {
        const int w = std::min(width, Width()), h = std::min(height, Height());
        // Both images have the depth of the same format, so rows can be copied as bytes, rounded
        // up to whole ones: 10 pixels take (10 * 1 + 7) / 8 = 2 bytes at 1 bit and 30 at 24 bits.
        const qsizetype bytes = std::min<qsizetype>(fresh.bytesPerLine(), (static_cast<qsizetype>(w) * fresh.depth() + 7) / 8);
        for (int y = 0; y < h; ++y)
            std::memcpy(fresh.scanLine(y), d->image.constScanLine(y), static_cast<size_t>(bytes));
    }
    d->image = fresh;
}

bool TBitmap::Empty() const { return d->image.isNull() || d->image.width() == 0 || d->image.height() == 0; }

TPixelFormat TBitmap::PixelFormat() const { return d->format; }

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == d->format)
        return;
    // Recorded for an empty bitmap too, so that the next SetSize makes its pixels in this format.
    d->format = format;
    if (d->image.isNull())
        return;
    QImage converted = d->image.convertToFormat(QtFormat(format));
    if (format == pf32bit && converted.hasAlphaChannel() && !d->image.hasAlphaChannel()) {
        // A 32-bit bitmap made from a 24-bit one has 0 in its fourth byte.
        for (int y = 0; y < converted.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(converted.scanLine(y));
            for (int x = 0; x < converted.width(); ++x)
                line[x] &= 0x00FFFFFFu;
        }
    }
    d->image = converted;
}

TAlphaFormat TBitmap::AlphaFormat() const { return d->alpha; }
void TBitmap::SetAlphaFormat(TAlphaFormat format) { d->alpha = format; }
bool TBitmap::Transparent() const { return d->transparent; }
void TBitmap::SetTransparent(bool transparent) { d->transparent = transparent; }

TColor TBitmap::TransparentColor() const
{
    if (d->transparentColor != clDefault)
        return ColorToRGB(d->transparentColor);
    if (Empty())
        return clDefault;
    return FromQColor(d->image.pixelColor(0, Height() - 1));
}

void TBitmap::SetTransparentColor(TColor color) { d->transparentColor = color; }

TCanvas* TBitmap::Canvas() { return &d->canvas; }

// Writable access makes QImage detach from copies that share its pixels, so fetch the pointer anew
// after the image has been copied or replaced.
uint8_t* TBitmap::ScanLine(int y)
{
    if (y < 0 || y >= Height())
        return nullptr;
    return d->image.scanLine(y);
}

const uint8_t* TBitmap::ScanLine(int y) const
{
    if (y < 0 || y >= Height())
        return nullptr;
    return d->image.constScanLine(y);
}

// Includes QImage's padding of rows to 4 bytes: 5 pixels of 24 bits are 15 bytes but take 16.
int TBitmap::BytesPerLine() const { return static_cast<int>(d->image.bytesPerLine()); }

QImage& TBitmap::Image() { return d->image; }
const QImage& TBitmap::Image() const { return d->image; }

void TBitmap::SetImage(const QImage& image)
{
    if (image.isNull()) {
        d->image = QImage();
        return;
    }
    if (image.hasAlphaChannel()) {
        d->format = pf32bit;
        d->image = image.convertToFormat(QImage::Format_ARGB32);
    } else if (d->format == pf24bit) {
        d->image = image.convertToFormat(QImage::Format_BGR888);
    } else {
        // A format other than 24 or 32 bits is given up here: an opaque image put into a pf8bit
        // bitmap makes it pfDevice.
        d->format = d->format == pf32bit ? pf32bit : pfDevice;
        d->image = image.convertToFormat(d->format == pf32bit ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (d->format == pf32bit) {
            for (int y = 0; y < d->image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(d->image.scanLine(y));
                for (int x = 0; x < d->image.width(); ++x)
                    line[x] |= 0xFF000000u;
            }
        }
    }
}

QImage TBitmap::DrawableImage() const
{
    if (Empty())
        return {};
    QImage out;
    if (d->image.format() == QImage::Format_ARGB32 && d->alpha != afIgnored) {
        out = d->image;
        // The bytes count as already multiplied, so only their interpretation changes; out
        // detaches first, and the stored image stays ARGB32.
        if (d->alpha == afPremultiplied)
            out.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        // Drops the fourth byte: a new 32-bit pixel, 0x00FFFFFF, comes out as opaque white.
        out = d->image.convertToFormat(QImage::Format_RGB32);
    }
    if (d->transparent) {
        // ToQColor turns the byte order round: clRed, 0x0000FF, becomes the key 0xFF0000, as QRgb
        // has it. The fourth byte takes no part in the comparison.
        const QRgb key = ToQColor(TransparentColor()).rgb() & 0x00FFFFFFu;
        out = out.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < out.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                if ((line[x] & 0x00FFFFFFu) == key)
                    line[x] = 0;
        }
    }
    return out;
}

bool TBitmap::LoadFromFile(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    // On failure the bitmap keeps its old pixels.
    QImage image = reader.read();
    if (image.isNull())
        return false;
    SetImage(image);
    return true;
}

bool TBitmap::SaveToFile(const std::string& path) const
{
    if (Empty())
        return false;
    // Writes BMP whatever the extension of the path.
    QImageWriter writer(QString::fromStdString(path), "BMP");
    return writer.write(d->image);
}
