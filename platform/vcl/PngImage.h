// PNG pictures over libpng, alpha included: decoded into and encoded from a bitmap.
#pragma once

#include "platform/vcl/Bitmap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TPngImage {
public:
    TPngImage();
    ~TPngImage();
    TPngImage(const TPngImage&) = delete;
    TPngImage& operator=(const TPngImage&) = delete;

    // Takes the bitmap's pixels; a 32-bit bitmap whose alpha is defined keeps it.
    void Assign(const TBitmap* bitmap);
    // Gives the pixels to a bitmap: 32 bits with the alpha defined when the picture has an
    // alpha channel, the device format otherwise.
    void AssignTo(TBitmap* bitmap) const;

    int Width() const;
    int Height() const;
    bool Empty() const;
    bool HasAlpha() const;
    // The pixels as B,G,R,A rows, not premultiplied.
    const QImage& Image() const;

    // Throws EInvalidGraphic when the data is not a PNG picture.
    void LoadFromBytes(const uint8_t* data, size_t size);
    // Throws EInvalidGraphic when there is no picture.
    std::vector<uint8_t> SaveToBytes() const;
    bool LoadFromFile(const std::string& path);
    bool SaveToFile(const std::string& path) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};
