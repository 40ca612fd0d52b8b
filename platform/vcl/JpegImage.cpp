/*
 * Decodes JPEG data to 24-bit RGB pixels and encodes such pixels again with libjpeg. LoadFromBytes
 * fills both the pixels and the compressed bytes, while Assign fills the pixels alone and leaves
 * the bytes to Compress, which SaveToBytes calls when there are none. Both directions set up an
 * ErrorManager, pass through the helper functions that catch libjpeg's jump, destroy the libjpeg
 * struct and only then throw EJPEG.
 */
#include "platform/vcl/JpegImage.h"

#include "platform/vcl/FileBytes.h"
#include "platform/vcl/GraphicException.h"

#include <QImage>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: jump back to the
// call that started the work and turn the message into an exception there.
struct ErrorManager {
    // Must stay the first member: ErrorExit casts the jpeg_error_mgr pointer libjpeg holds back to
    // the whole ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr info)
{
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    // Makes the setjmp of the running helper return 1, so that helper answers false.
    std::longjmp(err->jump, 1);
}

// Stands in for libjpeg's own handler, which prints to stderr.
void NoMessages(j_common_ptr) {}

// Pictures larger than this in either direction are refused rather than allocated.
constexpr JDIMENSION MaxDimension = 32768;

// The libjpeg calls run in the functions below, whose frames hold nothing with a destructor:
// the jump out of a failing call lands in the same frame and skips no C++ object. Each answers
// false after such a failure, with the reason in err->message; the caller destroys the struct.

bool CompressRows(jpeg_compress_struct* cinfo, ErrorManager* err, const uchar* bits, int width, int height,
                  qsizetype stride, int quality, unsigned char** out, unsigned long* outSize)
{
    // Set before the first libjpeg call, as creating the struct can fail too. Each helper sets its
    // own jump point, since one is dead once its function has returned.
    if (setjmp(err->jump))
        return false;
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, out, outSize);
    cinfo->image_width = static_cast<JDIMENSION>(width);
    cinfo->image_height = static_cast<JDIMENSION>(height);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and reset the quality, so they go between the two.
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        // The stride can exceed three bytes per pixel: QImage pads rows to four bytes, so a row 5
        // pixels wide takes 16 bytes instead of 15.
        JSAMPROW row = const_cast<JSAMPROW>(bits + stride * cinfo->next_scanline);
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

bool ReadHeader(jpeg_decompress_struct* cinfo, ErrorManager* err, const uint8_t* data, size_t size)
{
    if (setjmp(err->jump))
        return false;
    jpeg_create_decompress(cinfo);
    // The data is read in place, not copied, so it must stay valid until ReadRows has finished.
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    return true;
}

bool StartDecompress(jpeg_decompress_struct* cinfo, ErrorManager* err, J_COLOR_SPACE space)
{
    if (setjmp(err->jump))
        return false;
    // jpeg_read_header chose a default here, so the choice has to come after it and before the
    // start.
    cinfo->out_color_space = space;
    jpeg_start_decompress(cinfo);
    return true;
}

// RGB rows into `bits`; CMYK rows pass through `inks` (one row) and are turned into RGB.
bool ReadRows(jpeg_decompress_struct* cinfo, ErrorManager* err, uchar* bits, qsizetype stride, JSAMPLE* inks,
              bool inverted)
{
    if (setjmp(err->jump))
        return false;
    while (cinfo->output_scanline < cinfo->output_height) {
        // Worked out before the read, which advances output_scanline.
        uchar* out = bits + stride * cinfo->output_scanline;
        JSAMPROW row = inks ? inks : out;
        jpeg_read_scanlines(cinfo, &row, 1);
        if (!inks)
            continue;
        for (JDIMENSION x = 0; x < cinfo->output_width; ++x) {
            int c = inks[x * 4], m = inks[x * 4 + 1], y = inks[x * 4 + 2], k = inks[x * 4 + 3];
            // After this step 255 means no ink. Plain inks c = 0 and k = 127 become 255 and 128,
            // which gives red 255 * 128 / 255 = 128.
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            out[x * 3] = static_cast<uchar>(c * k / 255);
            out[x * 3 + 1] = static_cast<uchar>(m * k / 255);
            out[x * 3 + 2] = static_cast<uchar>(y * k / 255);
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

struct TJPEGImage::Data {
    int quality = 90;
    std::vector<uint8_t> bytes;  // compressed
    QImage pixels;               // 24-bit B,G,R rows, when known
    bool grayscale = false;
    int width = 0;
    int height = 0;
};

TJPEGImage::TJPEGImage() : d(std::make_unique<Data>()) {}
TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::CompressionQuality() const { return d->quality; }
// Leaves the compressed bytes alone: a loaded picture is saved as it came until Compress is
// called.
void TJPEGImage::SetCompressionQuality(int quality) { d->quality = std::clamp(quality, 1, 100); }

void TJPEGImage::Assign(const TBitmap* bitmap)
{
    d->bytes.clear();
    d->grayscale = false;
    if (!bitmap || bitmap->Empty()) {
        d->pixels = QImage();
        d->width = d->height = 0;
        return;
    }
    d->pixels = bitmap->DrawableImage().convertToFormat(QImage::Format_RGB888);
    d->width = d->pixels.width();
    d->height = d->pixels.height();
}

void TJPEGImage::Compress()
{
    if (d->pixels.isNull())
        throw EJPEG("JPEG error: no picture to compress");
    const QImage rgb = d->pixels.convertToFormat(QImage::Format_RGB888);

    // Zeroed, so jpeg_destroy_compress can also handle a struct whose creation failed.
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    // Comes after jpeg_std_error, which fills in all the handlers.
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = NoMessages;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const bool done = CompressRows(&cinfo, &err, rgb.constBits(), rgb.width(), rgb.height(), rgb.bytesPerLine(),
                                   d->quality, &out, &outSize);
    jpeg_destroy_compress(&cinfo);
    if (!done) {
        std::free(out);
        throw EJPEG(std::string("JPEG error: ") + err.message);
    }
    d->bytes.assign(out, out + outSize);
    // jpeg_mem_dest got this buffer from malloc.
    std::free(out);
}

void TJPEGImage::LoadFromBytes(const uint8_t* data, size_t size)
{
    // Emptied first, so a load that throws leaves an empty picture rather than the previous one.
    d->bytes.clear();
    d->pixels = QImage();
    d->width = d->height = 0;
    d->grayscale = false;
    if (!data || size == 0)
        throw EJPEG("JPEG error: no data");

    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = NoMessages;
    // Never returns; the code after each call relies on that.
    const auto fail = [&](const std::string& why) {
        jpeg_destroy_decompress(&cinfo);
        throw EJPEG("JPEG error: " + why);
    };
    if (!ReadHeader(&cinfo, &err, data, size))
        fail(err.message);
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > MaxDimension ||
        cinfo.image_height > MaxDimension)
        fail("unsupported picture size");
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    // Four-colour pictures are read as CMYK and turned into RGB here; files with an Adobe
    // marker store the inks inverted, as the print programs that make them do.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const bool inverted = cmyk && cinfo.saw_Adobe_marker;
    // libjpeg turns YCCK into CMYK and grey into RGB itself, but not CMYK into RGB; ReadRows does
    // that last step.
    if (!StartDecompress(&cinfo, &err, cmyk ? JCS_CMYK : JCS_RGB))
        fail(err.message);
    QImage image(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), QImage::Format_RGB888);
    if (image.isNull())
        fail("not enough memory for the picture");
    std::vector<JSAMPLE> inks(cmyk ? static_cast<size_t>(cinfo.output_width) * 4 : 0);
    if (!ReadRows(&cinfo, &err, image.bits(), image.bytesPerLine(), cmyk ? inks.data() : nullptr, inverted))
        fail(err.message);
    jpeg_destroy_decompress(&cinfo);

    // Keeping the source bytes lets a save return them without another lossy compression.
    d->bytes.assign(data, data + size);
    d->pixels = image;
    d->width = image.width();
    d->height = image.height();
    d->grayscale = grey;
}

std::vector<uint8_t> TJPEGImage::SaveToBytes()
{
    if (d->bytes.empty())
        Compress();
    return d->bytes;
}

void TJPEGImage::AssignTo(TBitmap* bitmap) const
{
    if (!bitmap)
        return;
    if (d->pixels.isNull()) {
        bitmap->Assign(nullptr);
        return;
    }
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetImage(d->pixels);
}

int TJPEGImage::Width() const { return d->width; }
int TJPEGImage::Height() const { return d->height; }
bool TJPEGImage::Empty() const { return d->pixels.isNull(); }
bool TJPEGImage::Grayscale() const { return d->grayscale; }

bool TJPEGImage::LoadFromFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    // False means the file could not be read and the old picture is kept; bytes that do not decode
    // throw instead.
    if (!ReadFileBytes(path, bytes))
        return false;
    LoadFromBytes(bytes.data(), bytes.size());
    return true;
}

// The bytes are made before the file is touched, so a throwing Compress leaves it as it was.
bool TJPEGImage::SaveToFile(const std::string& path) { return WriteFileBytes(path, SaveToBytes()); }
