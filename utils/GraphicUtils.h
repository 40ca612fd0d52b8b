// Picture conversions: a bitmap to and from the image SAFEARRAY of the media components and a
// plain byte buffer, and to and from JPEG and PNG bytes.
//
// The image SAFEARRAY holds unsigned bytes in three dimensions with lower bound 0: 4 (blue,
// green, red, fourth byte), width, height, the first dimension varying fastest; rows run from
// the bottom of the picture to the top, as in a 32-bit device-independent bitmap.
#pragma once

#include "platform/com/Variant.h"
#include "platform/vcl/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace QELUTILS {

// The picture size of an image SAFEARRAY; false for a null array, one that is not a picture
// array, or when a bound cannot be read.
bool GetImageSize(SAFEARRAY* array, int& width, int& height);
// A new image SAFEARRAY of that size (zeroed), or null.
SAFEARRAY* CreateImageSafeArray(int width, int height);
// A new image SAFEARRAY with the bitmap's pixels, or null for an empty bitmap. The fourth byte
// is the alpha of a 32-bit bitmap and 0 for other formats.
SAFEARRAY* BitmapToSafeArray(const TBitmap* bitmap);
// width x 4 x height bytes in the layout of the SAFEARRAY's data; null for an empty bitmap.
std::unique_ptr<uint8_t[]> BitmapToByteArray(const TBitmap* bitmap);
// A new 32-bit bitmap with the array's pixels, or null when the array is not a well-formed
// image array (element type, dimensions, sizes and data length are checked).
std::unique_ptr<TBitmap> SafeArrayToBitmap(SAFEARRAY* array);
// The bitmap of BitmapToByteArray's layout: width x 4 x height bytes, rows bottom-up.
std::unique_ptr<TBitmap> ByteArrayToBitmap(const uint8_t* pixels, int width, int height);

// JPEG bytes at quality 85, and back. Data that is not a JPEG picture raises EJPEG.
std::unique_ptr<uint8_t[]> BitmapToJpeg(const TBitmap* bitmap, size_t& size);
std::unique_ptr<TBitmap> JpegToBitmap(const uint8_t* bytes, size_t size);
// PNG bytes, and back. Data that is not a PNG picture raises EInvalidGraphic.
std::unique_ptr<uint8_t[]> BitmapToPNG(const TBitmap* bitmap, size_t& size);
std::unique_ptr<TBitmap> PNGToBitmap(const uint8_t* bytes, size_t size);

}  // namespace QELUTILS
