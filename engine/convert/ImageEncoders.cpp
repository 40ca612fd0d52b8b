/*
 * Encodes Qt images into JPEG, PNG, GIF and TIFF files, and into JPEG or CCITT Group 4 bytes in
 * memory. Each function first brings the picture into the pixel layout its library reads, then
 * feeds it row by row or as one block. libjpeg, libpng and MuPDF report errors by jumping back to
 * a saved point, so their cleanup sits where that jump lands. Failures come back as false with a
 * text, which for a failed write is drawn from errno and must therefore be read before other calls
 * change it. TiffWriter keeps its file open between calls: AddPage once per page, then Close.
 */
#include "engine/convert/ImageEncoders.h"

#include "Externals/ActiveXCtrls/Reason.h"
#include "engine/ConversionErrors.h"
#include "engine/backends/MuPdfContext.h"

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <csetjmp>
#include <cstring>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
#include <mupdf/fitz.h>
}

namespace engine {
namespace {

// `manager` has to stay the first member: libjpeg hands back a pointer to it, and JpegExit casts
// that to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int system = 0;  // the errno of a failed write
};

// Replaces libjpeg's default handler, which would end the process. It must not return, so it jumps
// back to the setjmp in CompressJpeg.
void JpegExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    // errno is saved before anything else is called that could change it, and only for a write
    // error, since for other errors it has no bearing.
    if (info->err->msg_code == JERR_FILE_WRITE) error->system = errno;
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Why a picture could not be written: the system's reason for a failed write ("the disk is
// full"), else the library's words.
std::string WriteError(int system, const std::string& library)
{
    return system != 0 ? WriteFailureReason(system) : library;
}

struct FileCloser {
    void operator()(std::FILE* file) const
    {
        if (file) std::fclose(file);
    }
};

// After a failed write of the TIFF library (errno cleared before it): the library reports its
// own words on the way, so only the errors of a write itself are taken as the reason.
std::string TiffWriteError()
{
    // Taken first, because building the message could change errno.
    const int system = errno;
    const bool ofWrite = system == ENOSPC || system == EDQUOT || system == EFBIG || system == EIO;
    return WriteError(ofWrite ? system : 0, Reason("the TIFF cannot be written"));
}

// Compresses `pixels` (Grayscale8 or RGB888) into the destination `attach` sets up on the
// compressor; false with `error` set when libjpeg fails.
template <typename Attach>
bool CompressJpeg(const QImage& pixels, int quality, int dpi, Attach attach, std::string* error)
{
    jpeg_compress_struct info;
    JpegError jerr;
    info.err = jpeg_std_error(&jerr.manager);
    jerr.manager.error_exit = JpegExit;
    // Reached a second time, with a nonzero result, when JpegExit jumps here. It is set before the
    // first libjpeg call that can fail.
    if (setjmp(jerr.jump)) {
        jpeg_destroy_compress(&info);
        *error = WriteError(jerr.system, jerr.message);
        return false;
    }
    jpeg_create_compress(&info);
    // The destination has to be attached after the compressor is created and before compression
    // starts.
    attach(&info);
    const bool grey = pixels.format() == QImage::Format_Grayscale8;
    info.image_width = static_cast<JDIMENSION>(pixels.width());
    info.image_height = static_cast<JDIMENSION>(pixels.height());
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set before, and quality and
    // density, which override defaults, after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // The JFIF header holds the density in 16 bits. A value outside 1 to 65535 is left out and the
    // library's default stands.
    if (dpi > 0 && dpi <= 65535) {
        info.write_JFIF_header = TRUE;
        info.density_unit = 1;  // dots per inch
        info.X_density = info.Y_density = static_cast<UINT16>(dpi);
    }
    jpeg_start_compress(&info, TRUE);
    // libjpeg advances `next_scanline` itself as it takes rows, so the loop has no counter of its
    // own.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

bool WriteJpeg(const QImage& image, int quality, int dpi, const std::string& path, std::string* error)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *error = std::strerror(errno);
        return false;
    }
    if (!CompressJpeg(rgb, quality, dpi, [file](jpeg_compress_struct* info) { jpeg_stdio_dest(info, file); }, error)) {
        std::fclose(file);
        return false;
    }
    // stdio may hold back the last bytes until the file is closed, so a full disk can show up only
    // here.
    if (std::fclose(file) != 0) {
        *error = WriteFailureReason(errno);
        return false;
    }
    return true;
}

bool EncodeJpeg(const QImage& image, int quality, std::string* bytes, std::string* error)
{
    // A grey picture stays at one channel; other formats become RGB, the two layouts CompressJpeg
    // knows.
    const QImage pixels = image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_RGB888);
    if (pixels.isNull()) {
        *error = Reason("out of memory");
        return false;
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // A dpi of 0 fails the range test in CompressJpeg, so no resolution is set. libjpeg allocates
    // the buffer and grows it as needed.
    const bool done = CompressJpeg(
        pixels, quality, 0, [&](jpeg_compress_struct* info) { jpeg_mem_dest(info, &buffer, &size); }, error);
    // The buffer and its size are final only once compression has finished, so they are read only
    // after success.
    if (done) bytes->assign(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return done;
}

bool EncodeFaxG4(const QImage& image, std::string* bytes, std::string* error)
{
    if (image.format() != QImage::Format_Mono || image.isNull()) {
        *error = Reason("the picture is not bilevel");
        return false;
    }
    // The encoder reads rows packed without padding, 1 for white; ours are padded to 32 bits
    // and hold 1 for black.
    const int width = image.width(), height = image.height();
    // Rounded up to whole bytes: a row 10 pixels wide takes (10 + 7) / 8 = 2 bytes here, but 4 in
    // the QImage.
    const size_t stride = (static_cast<size_t>(width) + 7) / 8;
    std::string rows(stride * static_cast<size_t>(height), '\0');
    for (int y = 0; y < height; ++y) {
        const uchar* line = image.constScanLine(y);
        char* out = rows.data() + stride * static_cast<size_t>(y);
        // Inverting the byte swaps black and white: 0xC0, two black pixels and six white, becomes
        // 0x3F.
        for (size_t i = 0; i < stride; ++i) out[i] = static_cast<char>(~line[i]);
    }
    fz_context* ctx = CloneMuPdfContext();
    if (!ctx) {
        *error = Reason("out of memory");
        return false;
    }
    fz_buffer* encoded = nullptr;
    // MuPDF leaves fz_try by a long jump; fz_var keeps the value of `encoded` dependable after it.
    fz_var(encoded);
    fz_try(ctx) { encoded = fz_compress_ccitt_fax_g4(ctx, reinterpret_cast<const unsigned char*>(rows.data()), width, height); }
    fz_catch(ctx) { *error = fz_caught_message(ctx); }
    if (encoded) {
        unsigned char* data = nullptr;
        const size_t size = fz_buffer_storage(ctx, encoded, &data);
        // The bytes are copied out before the buffer that owns them is dropped.
        bytes->assign(reinterpret_cast<const char*>(data), size);
        fz_drop_buffer(ctx, encoded);
    }
    fz_drop_context(ctx);
    return encoded != nullptr;
}

bool WritePng(const QImage& image, const std::string& path, std::string* error)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *error = std::strerror(errno);
        return false;
    }
    // The library's writes go through stdio, which keeps why one failed in errno.
    int system = 0;
    // The error callback must not return to libpng. It notes errno at once in `system`, which it
    // reaches through the error pointer, and jumps to the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &system, [](png_structp failed, png_const_charp) {
        *static_cast<int*>(png_get_error_ptr(failed)) = errno;
        png_longjmp(failed, 1);
    }, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Entered when either struct could not be made, or later by a jump from the callback.
    // png_destroy_write_struct accepts null for what was not made.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *error = WriteError(std::ferror(file) ? system : 0, Reason("the PNG cannot be written"));
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgb.width()), static_cast<png_uint_32>(rgb.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < rgb.height(); ++y) png_write_row(png, rgb.constScanLine(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) {
        *error = WriteFailureReason(errno);
        return false;
    }
    return true;
}

bool WriteGif(const QImage& image, const std::string& path, std::string* error)
{
    // Qt picks the 256 colours and dithers.
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    const QVector<QRgb> table = indexed.colorTable();
    // The smallest bit count that holds the table, as giflib wants a colour map whose size is a
    // power of two: 5 colours give 3 bits and 8 entries, 256 give 8 bits.
    int bits = 1;
    while ((1 << bits) < table.size()) ++bits;
    int code = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &code);
    if (!gif) {
        *error = GifErrorString(code);
        return false;
    }
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    for (int i = 0; i < table.size(); ++i)
        map->Colors[i] = {static_cast<GifByteType>(qRed(table[i])), static_cast<GifByteType>(qGreen(table[i])),
                          static_cast<GifByteType>(qBlue(table[i]))};
    // Screen first, then image, then the rows from top to bottom: giflib writes in the order of
    // the calls. `ok` stops the chain at the first failure.
    bool ok = EGifPutScreenDesc(gif, indexed.width(), indexed.height(), bits, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
    // The library's writes go through stdio, which keeps why one failed in errno.
    auto why = [](int gifError) {
        return WriteError(gifError == E_GIF_ERR_WRITE_FAILED || gifError == E_GIF_ERR_CLOSE_FAILED ? errno : 0,
                          GifErrorString(gifError));
    };
    // The error is read before EGifCloseFile, which frees `gif`.
    if (!ok) *error = why(gif->Error);
    GifFreeMapObject(map);
    // The file is closed after a failure too, but a closing error is reported only if nothing
    // failed before it.
    if (EGifCloseFile(gif, &code) != GIF_OK && ok) {
        *error = why(code);
        ok = false;
    }
    return ok;
}

// A failed open is not reported here: `tiff_` stays null, and AddPage and Close return false for
// it.
TiffWriter::TiffWriter(const std::string& path, Compression compression)
    : tiff_(TIFFOpen(path.c_str(), "w")), compression_(compression)
{
}

// Closes the file when Close was not called, as when a conversion stops halfway.
TiffWriter::~TiffWriter()
{
    if (tiff_) TIFFClose(static_cast<TIFF*>(tiff_));
}

bool TiffWriter::AddPage(const QImage& image, int dpi, std::string* error)
{
    auto* tif = static_cast<TIFF*>(tiff_);
    if (!tif) {
        *error = Reason("the TIFF cannot be written");
        return false;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // The tags belong to one directory, so they are set anew for each page.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(rgb.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(rgb.height()));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression_ == Lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
    // The predictor is a tag of the LZW codec, so it can be set only once that compression is
    // chosen.
    if (compression_ == Lzw) TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // The strip size is worked out from the row size, so the dimensions and sample layout must be
    // set before.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(dpi));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(dpi));
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    errno = 0;
    for (int y = 0; y < rgb.height(); ++y)
        if (TIFFWriteScanline(tif, const_cast<uchar*>(rgb.constScanLine(y)), static_cast<uint32_t>(y), 0) < 0) {
            *error = TiffWriteError();
            return false;
        }
    // Ends this page's directory; the next AddPage starts a fresh one.
    if (!TIFFWriteDirectory(tif)) {
        *error = TiffWriteError();
        return false;
    }
    return true;
}

bool TiffWriter::Close(std::string* error)
{
    if (!tiff_) {
        *error = Reason("the TIFF cannot be written");
        return false;
    }
    auto* tif = static_cast<TIFF*>(tiff_);
    // Cleared first, so that neither the destructor nor a second Close touches the closed file.
    tiff_ = nullptr;
    errno = 0;
    // TIFFClose returns nothing, so the flush before it is what tells whether the last data was
    // written.
    const bool flushed = TIFFFlush(tif) == 1;
    if (!flushed) *error = TiffWriteError();
    TIFFClose(tif);
    return flushed;
}

}  // namespace engine
