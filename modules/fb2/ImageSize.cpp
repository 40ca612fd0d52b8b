/*
 * Recognises the format by the leading bytes, not by the file name, and takes the size without
 * decoding pixels. GIF and BMP sizes come straight from the bytes already read, while JPEG and PNG
 * go through their libraries, whose errors come back by longjmp. A size that is not positive
 * counts as no size.
 */
#include "modules/fb2/ImageSize.h"

#include <cstdint>
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>

namespace FB2Converter {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// manager must stay the first member: libjpeg keeps a pointer to it, and JpegFail casts that
// pointer back to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's default handler ends the process, and error_exit must not return, so this jumps back
// into JpegSize.
void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void JpegQuiet(j_common_ptr, int) {}

std::optional<PixelSize> JpegSize(FILE* file)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    error.manager.emit_message = JpegQuiet;
    // A library error arrives here a second time with a non-zero value. The jump point has to be
    // set before the first call that can fail, and no object with a destructor may live in the
    // code it skips.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    PixelSize size{static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
    jpeg_destroy_decompress(&info);
    return size;
}

std::optional<PixelSize> PngSize(FILE* file)
{
    // The null error handler selects libpng's own, which jumps to the png_jmpbuf point set below;
    // the lambda only silences warnings.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, [](png_structp, png_const_charp) {});
    if (!png)
        return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    PixelSize size{static_cast<int>(png_get_image_width(png, info)), static_cast<int>(png_get_image_height(png, info))};
    png_destroy_read_struct(&png, &info, nullptr);
    return size;
}

// GIF and BMP store the low byte first: 0x80 0x02 gives 640 on any host.
uint32_t Le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
int32_t Le32(const unsigned char* p)
{
    // Widened to unsigned before shifting, as a high top byte would not fit an int; FF FF FF FF
    // gives -1.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace

std::optional<PixelSize> ReadImageSize(const std::string& path)
{
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    // 26 bytes reach just past the BMP height, four bytes at offset 22.
    unsigned char head[26] = {};
    size_t got = std::fread(head, 1, sizeof head, file.get());
    // The libraries expect to read the signature themselves.
    std::rewind(file.get());
    std::optional<PixelSize> size;
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        size = JpegSize(file.get());
    else if (got >= 8 && std::memcmp(head, "\x89PNG\r\n\x1A\n", 8) == 0)
        size = PngSize(file.get());
    else if (got >= 10 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0))
        size = PixelSize{static_cast<int>(Le16(head + 6)), static_cast<int>(Le16(head + 8))};
    else if (got >= 26 && head[0] == 'B' && head[1] == 'M') {
        // A negative height marks a top-down picture; the most negative one has no size.
        int32_t height = Le32(head + 22);
        if (height == INT32_MIN)
            return std::nullopt;
        size = PixelSize{Le32(head + 18), height < 0 ? -height : height};
    }
    // A GIF of width 0 or a BMP of negative width ends here.
    if (size && (size->width <= 0 || size->height <= 0))
        return std::nullopt;
    return size;
}

}  // namespace FB2Converter
