// Page pictures written as image files: JPEG (libjpeg, with its quality), PNG (libpng), GIF
// (giflib, 256 colours), TIFF (libtiff, one page per directory, uncompressed or LZW); and
// encoded in memory for a PDF's pictures: JPEG, and bilevel pictures as CCITT Group 4 (MuPDF).
#pragma once

#include <QImage>

#include <string>
#include <vector>

namespace engine {

// Each false with `error` when the file cannot be written.
// `dpi`: the resolution the picture was drawn at, written in its header.
bool WriteJpeg(const QImage& image, int quality, int dpi, const std::string& path, std::string* error);
bool WritePng(const QImage& image, const std::string& path, std::string* error);
bool WriteGif(const QImage& image, const std::string& path, std::string* error);

// JPEG bytes of `image`: one grey channel for a QImage::Format_Grayscale8 picture, RGB for any
// other. False with `error` on failure.
bool EncodeJpeg(const QImage& image, int quality, std::string* bytes, std::string* error);
// CCITT Group 4 bytes (K -1, 0 is black, as a PDF reads them by default) of a 1-bit picture
// (QImage::Format_Mono, colour index 1 black). False with `error` on failure.
bool EncodeFaxG4(const QImage& image, std::string* bytes, std::string* error);

// A multi-page TIFF written a page at a time.
class TiffWriter {
public:
    enum Compression { None = 0, Lzw = 1 };
    TiffWriter(const std::string& path, Compression compression);
    ~TiffWriter();
    TiffWriter(const TiffWriter&) = delete;
    TiffWriter& operator=(const TiffWriter&) = delete;

    bool AddPage(const QImage& image, int dpi, std::string* error);
    bool Close(std::string* error);

private:
    void* tiff_;
    Compression compression_;
};

}  // namespace engine
