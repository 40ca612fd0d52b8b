#include "engine/convert/PictureReadBack.h"

#include "Externals/ActiveXCtrls/Reason.h"

#include <QImageReader>
#include <QString>

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

namespace engine {
namespace {

// What a picture's file can unpack to at most: a few thousand bytes of picture for each byte of
// the file (deflate reaches about 1,000, LZW about 1,400, a progressive JPEG's coefficients about
// 1,000), and a little more for any picture. A header that claims more than that is damage.
constexpr uint64_t kMostPerByte = 4096;
constexpr uint64_t kMostBesides = uint64_t{64} << 20;

uint64_t MostFor(uint64_t fileSize) { return kMostBesides + kMostPerByte * fileSize; }

// The library's own words, where it gave some, say how a picture is damaged.
std::string PngDamaged(const char* words)
{
    return *words ? Reason("the PNG is damaged: %1", {words}) : Reason("the PNG is damaged");
}

// Without the library's words, `otherwise` (a reason) says how, if given.
std::string TiffDamaged(const std::string& words, const char* otherwise = nullptr)
{
    if (!words.empty()) return Reason("the TIFF is damaged: %1", {words});
    return otherwise ? Reason("the TIFF is damaged: %1", {Because(otherwise)}) : Reason("the TIFF is damaged");
}

// --- PNG ---

struct PngState {
    std::jmp_buf jump;
    char message[160] = "";
    // Set between the jumps, read after them: they live here rather than in the jumping frame.
    size_t rowBytes = 0;
    png_uint_32 height = 0;
    int passes = 1;
};

[[noreturn]] void PngError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    std::longjmp(state->jump, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Row by row, every pass, up to the end chunk: a row at a time in memory, whatever the size.
std::string PngProblem(const std::string& path, uint64_t fileSize)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Reason("the PNG cannot be opened");
    PngState state;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::string problem;
    std::vector<png_byte> row;  // sized between the two jumps: neither leaves it changed
    if (!info) {
        problem = Reason("the PNG cannot be read");
    } else if (setjmp(state.jump) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        state.passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        state.rowBytes = png_get_rowbytes(png, info);
        state.height = png_get_image_height(png, info);
    } else {
        problem = PngDamaged(state.message);
    }
    if (problem.empty() && state.rowBytes > MostFor(fileSize))
        problem = Reason("the PNG's lines are longer than its file could hold");
    if (problem.empty()) {
        row.resize(state.rowBytes);
        if (setjmp(state.jump) == 0) {
            for (int pass = 0; pass < state.passes; ++pass)
                for (png_uint_32 y = 0; y < state.height; ++y) png_read_row(png, row.data(), nullptr);
            png_read_end(png, nullptr);
        } else {
            problem = PngDamaged(state.message);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return problem;
}

// --- JPEG ---

struct JpegState {
    jpeg_error_mgr manager;  // first: the library knows only this part
    std::jmp_buf jump;
};

// Decoders make up the rest of a JPEG cut short (and only warn): every line must come from the
// file. A missing end marker after the last line is no damage (pictures in PDFs often lack it).
// `attach` gives the decoder its source; `size` is the source's length.
template <typename Attach>
std::string ReadJpeg(Attach attach, uint64_t size)
{
    jpeg_decompress_struct info{};  // no memory of its own until created: destroying it is safe either way
    JpegState error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegState*>(common->err)->jump, 1);
    };
    // Only the end of the data counts: other warnings (stray bytes between parts, say) are
    // the picture's own, and readers show it all the same.
    error.manager.emit_message = [](j_common_ptr common, int level) {
        if (level < 0 && common->err->msg_code == JWRN_JPEG_EOF) ++common->err->num_warnings;
    };
    std::string problem;
    std::vector<JSAMPLE> line;  // sized between the two jumps: neither leaves it changed
    if (setjmp(error.jump) == 0) {
        jpeg_create_decompress(&info);
        // The whole picture is held only for progressive JPEGs; no more than the data can fill.
        info.mem->max_memory_to_use = static_cast<long>(std::min<uint64_t>(MostFor(size), LONG_MAX));
        attach(&info);
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
    } else {
        problem = Reason("the JPEG is damaged");
    }
    if (problem.empty()) {
        line.resize(static_cast<size_t>(info.output_width) * static_cast<size_t>(info.output_components));
        if (setjmp(error.jump) == 0) {
            JSAMPROW row = line.data();
            while (info.output_scanline < info.output_height && info.err->num_warnings == 0)
                jpeg_read_scanlines(&info, &row, 1);
            if (info.err->num_warnings != 0) problem = Reason("the JPEG ends before its last line");
        } else {
            problem = Reason("the JPEG is damaged");
        }
    }
    jpeg_destroy_decompress(&info);
    return problem;
}

std::string JpegFileProblem(const std::string& path, uint64_t fileSize)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Reason("the JPEG cannot be opened");
    std::string problem = ReadJpeg([file](j_decompress_ptr info) { jpeg_stdio_src(info, file); }, fileSize);
    std::fclose(file);
    return problem;
}

// --- GIF ---

// giflib names some of its failures with no text.
std::string GifText(int code, const char* otherwise)
{
    const char* text = GifErrorString(code);
    return text ? text : otherwise;
}

// Record by record, a line at a time (a line is at most 65,535 pixels).
std::string GifProblem(const std::string& path)
{
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (!gif) return GifText(code, Reason("the GIF cannot be opened"));
    std::string problem;
    std::vector<GifPixelType> line;
    int pictures = 0;
    auto failed = [&](const char* otherwise) { problem = GifText(gif->Error, otherwise); };
    for (GifRecordType type = UNDEFINED_RECORD_TYPE; problem.empty() && type != TERMINATE_RECORD_TYPE;) {
        if (DGifGetRecordType(gif, &type) != GIF_OK) {
            failed(Reason("the GIF ends before its last part"));
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_OK) {
                failed(Reason("a picture of the GIF is damaged"));
                break;
            }
            const int width = std::max(gif->Image.Width, 0), height = std::max(gif->Image.Height, 0);
            line.resize(static_cast<size_t>(width));
            for (int y = 0; y < height && problem.empty() && width > 0; ++y)
                if (DGifGetLine(gif, line.data(), width) != GIF_OK)
                    failed(Reason("a picture of the GIF ends before its last line"));
            ++pictures;
        } else if (type == EXTENSION_RECORD_TYPE) {
            int extension = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &extension, &block) != GIF_OK) failed(Reason("the GIF is damaged"));
            while (problem.empty() && block)
                if (DGifGetExtensionNext(gif, &block) != GIF_OK) failed(Reason("the GIF is damaged"));
        }
    }
    if (problem.empty() && pictures == 0) problem = Reason("the GIF holds no picture");
    DGifCloseFile(gif, &code);
    return problem;
}

// --- TIFF ---

int TiffMessage(TIFF*, void* user, const char*, const char* format, va_list arguments)
{
    auto* message = static_cast<std::string*>(user);
    if (message && message->empty()) {
        char text[160];
        std::vsnprintf(text, sizeof text, format, arguments);
        *message = text;
    }
    return 1;  // handled: nothing on the console
}

// Piece by piece (strips or tiles), page by page; all pages together unpack within what the file
// could hold.
std::string TiffProblem(const std::string& path, uint64_t fileSize)
{
    uint64_t budget = MostFor(fileSize);
    std::string message;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return Reason("the TIFF cannot be read");
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(budget));
    TIFFOpenOptionsSetErrorHandlerExtR(options, TiffMessage, &message);
    TIFFOpenOptionsSetWarningHandlerExtR(options, TiffMessage, nullptr);
    TIFF* tif = TIFFOpenExt(path.c_str(), "r", options);
    TIFFOpenOptionsFree(options);
    if (!tif) return TiffDamaged(message);
    std::string problem;
    std::vector<unsigned char> piece;
    while (problem.empty()) {
        const bool tiled = TIFFIsTiled(tif);
        const uint32_t pieces = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
        const uint64_t size = tiled ? TIFFTileSize64(tif) : TIFFStripSize64(tif);
        if (size == 0) problem = TiffDamaged(message, Reason("a page has no size"));
        for (uint32_t p = 0; p < pieces && problem.empty(); ++p) {
            if (size > budget) {
                problem = Reason("the TIFF's pages are larger than its file could hold");
                break;
            }
            budget -= size;
            piece.resize(static_cast<size_t>(size));
            const tmsize_t read = tiled ? TIFFReadEncodedTile(tif, p, piece.data(), static_cast<tmsize_t>(size))
                                        : TIFFReadEncodedStrip(tif, p, piece.data(), static_cast<tmsize_t>(size));
            if (read < 0) problem = TiffDamaged(message, Reason("a piece of a page cannot be read"));
        }
        // The chain of pages ends only at a page that says it is the last.
        if (!problem.empty() || TIFFLastDirectory(tif)) break;
        if (!TIFFReadDirectory(tif)) problem = Reason("a page of the TIFF is missing");
    }
    TIFFClose(tif);
    return problem;
}

// --- BMP, and what else Qt reads ---

std::string QtPictureProblem(const std::string& path, uint64_t fileSize)
{
    QImageReader reader(QString::fromStdString(path));
    reader.setAllocationLimit(static_cast<int>(std::min<uint64_t>(MostFor(fileSize) >> 20, INT_MAX)));  // megabytes
    if (reader.read().isNull()) return reader.errorString().toStdString();
    return {};
}

// A picture is read as what its first bytes say it is: a copy of one under another kind's name
// (pictures beside a web page) reads back as the picture it is. Nothing when they name no kind.
std::string KindOfContent(const std::string& path)
{
    char start[8] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(start, sizeof start);
    const std::string_view bytes(start, static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return ".png";
    if (bytes.starts_with("\xFF\xD8\xFF")) return ".jpg";
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return ".gif";
    if (bytes.starts_with(std::string_view("II*\0", 4)) || bytes.starts_with(std::string_view("MM\0*", 4)) ||
        bytes.starts_with(std::string_view("II+\0", 4)) || bytes.starts_with(std::string_view("MM\0+", 4)))
        return ".tif";
    if (bytes.starts_with("BM")) return ".bmp";
    return {};
}

}  // namespace

std::optional<std::string> PictureProblem(const std::string& path, const std::string& kind)
{
    static constexpr std::string_view kKinds[] = {".png", ".jpg", ".jpeg", ".gif", ".tif", ".tiff", ".bmp"};
    if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds)) return std::nullopt;
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(path, error);
    if (error) return Reason("the picture cannot be read: %1", {error.message()});
    std::string read = KindOfContent(path);
    if (read.empty()) read = kind;
    if (read == ".png") return PngProblem(path, size);
    if (read == ".jpg" || read == ".jpeg") return JpegFileProblem(path, size);
    if (read == ".gif") return GifProblem(path);
    if (read == ".tif" || read == ".tiff") return TiffProblem(path, size);
    return QtPictureProblem(path, size);
}

std::string JpegProblem(std::string_view bytes)
{
    return ReadJpeg(
        [bytes](j_decompress_ptr info) {
            jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
        },
        bytes.size());
}

}  // namespace engine
