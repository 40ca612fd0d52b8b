// JPEG pictures over libjpeg: decoded into and encoded from a bitmap.
#pragma once

#include "platform/vcl/Bitmap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TJPEGImage {
public:
    TJPEGImage();
    ~TJPEGImage();
    TJPEGImage(const TJPEGImage&) = delete;
    TJPEGImage& operator=(const TJPEGImage&) = delete;

    // Quality of the next compression, 1 to 100 (values outside are limited to that range).
    int CompressionQuality() const;
    void SetCompressionQuality(int quality);

    // Takes the bitmap's pixels; the compressed data is made again by Compress or a save.
    void Assign(const TBitmap* bitmap);
    // Encodes the pixels with the current quality. Throws EJPEG when there is nothing to encode.
    void Compress();
    // The decoded pixels (24 bits), made on first use. Throws EJPEG for broken data.
    void AssignTo(TBitmap* bitmap) const;

    int Width() const;
    int Height() const;
    bool Empty() const;
    bool Grayscale() const;

    // The compressed bytes. Throws EJPEG when the data is not a JPEG picture.
    void LoadFromBytes(const uint8_t* data, size_t size);
    std::vector<uint8_t> SaveToBytes();
    bool LoadFromFile(const std::string& path);
    bool SaveToFile(const std::string& path);

private:
    struct Data;
    std::unique_ptr<Data> d;
};
