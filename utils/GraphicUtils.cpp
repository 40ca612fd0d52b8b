#include "utils/GraphicUtils.h"

#include "platform/vcl/GraphicException.h"
#include "platform/vcl/JpegImage.h"
#include "platform/vcl/PngImage.h"

#include <QImage>

#include <cstring>
#include <vector>

namespace QELUTILS {

namespace {

// Pictures larger than this in either direction are not taken from outside arrays.
constexpr int MaxDimension = 32768;

// The bitmap's pixels as bottom-up B,G,R,X rows.
void ReadPixels(const TBitmap* bitmap, uint8_t* out)
{
    const int w = bitmap->Width(), h = bitmap->Height();
    const bool keepFourth = bitmap->PixelFormat() == pf32bit;
    const QImage image = keepFourth ? bitmap->Image().convertToFormat(QImage::Format_ARGB32)
                                    : bitmap->Image().convertToFormat(QImage::Format_RGB32);
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = out + static_cast<size_t>(h - 1 - y) * rowBytes;
        std::memcpy(row, image.constScanLine(y), rowBytes);
        if (!keepFourth)
            for (size_t i = 3; i < rowBytes; i += 4)
                row[i] = 0;  // as a device-independent read of a bitmap without alpha gives
    }
}

std::unique_ptr<TBitmap> FromBottomUp(const uint8_t* pixels, int width, int height)
{
    auto bitmap = std::make_unique<TBitmap>(width, height, pf32bit);
    if (bitmap->Empty())
        return nullptr;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(bitmap->ScanLine(y), pixels + static_cast<size_t>(height - 1 - y) * rowBytes, rowBytes);
    return bitmap;
}

std::unique_ptr<uint8_t[]> ToBuffer(const std::vector<uint8_t>& bytes, size_t& size)
{
    auto out = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(out.get(), bytes.data(), bytes.size());
    size = bytes.size();
    return out;
}

}  // namespace

bool GetImageSize(SAFEARRAY* array, int& width, int& height)
{
    if (!array || SafeArrayGetDim(array) != 3)
        return false;
    LONG lower = 0, upper = 0;
    if (FAILED(SafeArrayGetLBound(array, 2, &lower)) || FAILED(SafeArrayGetUBound(array, 2, &upper)))
        return false;
    // A dimension of one element is a picture one pixel wide (or high), not an unknown size.
    if (upper >= lower)
        width = static_cast<int>(upper - lower + 1);
    if (FAILED(SafeArrayGetLBound(array, 3, &lower)) || FAILED(SafeArrayGetUBound(array, 3, &upper)))
        return false;
    if (upper >= lower)
        height = static_cast<int>(upper - lower + 1);
    return true;
}

SAFEARRAY* CreateImageSafeArray(int width, int height)
{
    if (width <= 0 || height <= 0 || width > MaxDimension || height > MaxDimension)
        return nullptr;
    SAFEARRAYBOUND bounds[3] = {{4, 0}, {static_cast<ULONG>(width), 0}, {static_cast<ULONG>(height), 0}};
    return SafeArrayCreate(VT_UI1, 3, bounds);
}

SAFEARRAY* BitmapToSafeArray(const TBitmap* bitmap)
{
    if (!bitmap || bitmap->Empty())
        return nullptr;
    SAFEARRAY* array = CreateImageSafeArray(bitmap->Width(), bitmap->Height());
    if (!array)
        return nullptr;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data)) || !data) {
        SafeArrayDestroy(array);
        return nullptr;
    }
    ReadPixels(bitmap, static_cast<uint8_t*>(data));
    SafeArrayUnaccessData(array);
    return array;
}

std::unique_ptr<uint8_t[]> BitmapToByteArray(const TBitmap* bitmap)
{
    if (!bitmap || bitmap->Empty())
        return nullptr;
    auto out = std::make_unique<uint8_t[]>(static_cast<size_t>(bitmap->Width()) * 4 * bitmap->Height());
    ReadPixels(bitmap, out.get());
    return out;
}

std::unique_ptr<TBitmap> SafeArrayToBitmap(SAFEARRAY* array)
{
    int width = 0, height = 0;
    if (!GetImageSize(array, width, height))
        return nullptr;
    // Arrays come from outside components: take only the layout this code writes.
    VARTYPE vt = VT_EMPTY;
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetVartype(array, &vt)) || vt != VT_UI1 || SafeArrayGetElemsize(array) != 1)
        return nullptr;
    if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)) ||
        upper - lower + 1 != 4)
        return nullptr;
    if (width <= 0 || height <= 0 || width > MaxDimension || height > MaxDimension)
        return nullptr;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data)) || !data)
        return nullptr;
    auto bitmap = FromBottomUp(static_cast<const uint8_t*>(data), width, height);
    SafeArrayUnaccessData(array);
    return bitmap;
}

std::unique_ptr<TBitmap> ByteArrayToBitmap(const uint8_t* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0 || width > MaxDimension || height > MaxDimension)
        return nullptr;
    return FromBottomUp(pixels, width, height);
}

std::unique_ptr<uint8_t[]> BitmapToJpeg(const TBitmap* bitmap, size_t& size)
{
    TJPEGImage jpeg;
    jpeg.Assign(bitmap);
    jpeg.SetCompressionQuality(85);
    jpeg.Compress();
    return ToBuffer(jpeg.SaveToBytes(), size);
}

std::unique_ptr<TBitmap> JpegToBitmap(const uint8_t* bytes, size_t size)
{
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(bytes, size);
    auto bitmap = std::make_unique<TBitmap>();
    jpeg.AssignTo(bitmap.get());
    return bitmap;
}

std::unique_ptr<uint8_t[]> BitmapToPNG(const TBitmap* bitmap, size_t& size)
{
    TPngImage png;
    png.Assign(bitmap);
    return ToBuffer(png.SaveToBytes(), size);
}

std::unique_ptr<TBitmap> PNGToBitmap(const uint8_t* bytes, size_t size)
{
    TPngImage png;
    png.LoadFromBytes(bytes, size);
    auto bitmap = std::make_unique<TBitmap>();
    png.AssignTo(bitmap.get());
    return bitmap;
}

}  // namespace QELUTILS
