// A bitmap over QImage, with the pixel formats of the class library and a canvas on it.
// Scan lines hold the bytes in the window system's order: B,G,R for 24 bits, B,G,R,A for 32.
#pragma once

#include "platform/vcl/Graphics.h"

#include <string>

class QImage;

enum TPixelFormat : uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
// Whether the fourth byte of a 32-bit bitmap is its alpha when drawn.
enum TAlphaFormat : uint8_t { afIgnored, afDefined, afPremultiplied };

class TBitmap {
public:
    // New pixels are white (0xFFFFFF; in a 32-bit bitmap with the fourth byte 0).
    TBitmap();
    TBitmap(int width, int height, TPixelFormat format = pfDevice);
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    virtual ~TBitmap();

    // A copy of the other bitmap's pixels, format and settings (null: an empty bitmap).
    void Assign(const TBitmap* other);

    int Width() const;
    int Height() const;
    void SetWidth(int width);
    void SetHeight(int height);
    // Keeps the pixels of the common part; new ones are white.
    void SetSize(int width, int height);
    bool Empty() const;

    TPixelFormat PixelFormat() const;
    void SetPixelFormat(TPixelFormat format);
    TAlphaFormat AlphaFormat() const;
    void SetAlphaFormat(TAlphaFormat format);
    bool Transparent() const;
    void SetTransparent(bool transparent);
    // The colour drawn as transparent when Transparent is set (clDefault: the bottom-left pixel).
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);

    TCanvas* Canvas();
    // Row y (0 at the top) of the pixel bytes, or null outside the bitmap.
    uint8_t* ScanLine(int y);
    const uint8_t* ScanLine(int y) const;
    int BytesPerLine() const;

    // The pixels, for code that works with Qt directly (kept in the format of PixelFormat).
    QImage& Image();
    const QImage& Image() const;
    // Replaces the pixels (converted to a format the bitmap keeps: 32 bits for an image with
    // alpha, the device format otherwise).
    void SetImage(const QImage& image);
    // The pixels as they appear when drawn: opaque unless the alpha is defined, with the
    // transparent colour cut out when Transparent is set.
    QImage DrawableImage() const;

    // Bitmap files; false when the file cannot be read or written.
    bool LoadFromFile(const std::string& path);
    bool SaveToFile(const std::string& path) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};
