#include "engine/convert/OutputReadBack.h"

#include "platform/zip/ZipReader.h"

#include <QImageReader>
#include <QString>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gif_lib.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

namespace engine {
namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Without repairs: a truncated file, whose cross-reference table is gone, would otherwise be
// rebuilt by scanning and pass.
std::string PdfProblem(const std::string& path)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.setAttemptRecovery(false);
        pdf.processFile(path.c_str());
        if (QPDFPageDocumentHelper(pdf).getAllPages().empty()) return Reason("the PDF has no page");
    } catch (const QPDFExc& error) {
        // A protected PDF whose password we were not given: its structure was read up to there.
        if (error.getErrorCode() == qpdf_e_password) return {};
        return error.what();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

std::string ZipProblem(const std::string& path)
{
    zipfile::ZipReader zip(path);
    std::vector<zipfile::ZipEntryInfo> entries;
    if (!zip.IsOpen() || !zip.List(&entries) || entries.empty()) return Reason("the archive's directory cannot be read");
    for (const zipfile::ZipEntryInfo& entry : entries)
        if (!entry.folder && !zip.Stream(entry, [](const char*, size_t) { return true; }))
            return Reason("the entry %1 is damaged", {entry.name});
    return {};
}

std::string ImageProblem(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    reader.setAllocationLimit(0);  // a picture we wrote ourselves, however large
    if (reader.read().isNull()) return reader.errorString().toStdString();
    return {};
}

struct JpegReadError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Decoders make up the rest of a JPEG cut short (and only warn): every line must come from the
// file. A missing end marker after the last line is no damage (pictures in PDFs often lack it).
std::string JpegProblem(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Reason("the JPEG cannot be opened");
    jpeg_decompress_struct info;
    JpegReadError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegReadError*>(common->err)->jump, 1);
    };
    // Only the end of the file counts: other warnings (stray bytes between parts, say) are
    // the picture's own, and readers show it all the same.
    error.manager.emit_message = [](j_common_ptr common, int level) {
        if (level < 0 && common->err->msg_code == JWRN_JPEG_EOF) ++common->err->num_warnings;
    };
    std::string problem;
    std::vector<JSAMPLE> line;  // outside the jump's reach: it is destroyed either way
    if (setjmp(error.jump)) {
        problem = Reason("the JPEG is damaged");
    } else {
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        line.resize(static_cast<size_t>(info.output_width) * static_cast<size_t>(info.output_components));
        JSAMPROW row = line.data();
        while (info.output_scanline < info.output_height && info.err->num_warnings == 0)
            jpeg_read_scanlines(&info, &row, 1);
        if (info.err->num_warnings != 0) problem = Reason("the JPEG ends before its last line");
    }
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return problem;
}

std::string GifProblem(const std::string& path)
{
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (!gif) return GifErrorString(code);
    std::string problem;
    if (DGifSlurp(gif) != GIF_OK) problem = GifErrorString(gif->Error);
    DGifCloseFile(gif, &code);
    return problem;
}

std::string TiffProblem(const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return Reason("the TIFF cannot be opened");
    std::string problem;
    std::vector<unsigned char> strip;
    while (problem.empty()) {
        strip.resize(static_cast<size_t>(std::max<tmsize_t>(TIFFStripSize(tif), 1)));
        for (uint32_t s = 0; s < TIFFNumberOfStrips(tif) && problem.empty(); ++s)
            if (TIFFReadEncodedStrip(tif, s, strip.data(), static_cast<tmsize_t>(strip.size())) < 0)
                problem = Reason("a strip of a page is damaged");
        // The chain of pages ends only at a page that says it is the last.
        if (TIFFLastDirectory(tif)) break;
        if (problem.empty() && !TIFFReadDirectory(tif)) problem = Reason("a page of the TIFF is missing");
    }
    TIFFClose(tif);
    return problem;
}

}  // namespace

ConversionStatus ReadBackOutput(const std::string& path, const std::string& ext)
{
    static constexpr std::array<std::string_view, 8> kZipKinds = {".epub", ".docx", ".xlsx", ".pptx",
                                                                  ".odt",  ".ods",  ".odp",  ".zip"};

    const std::string kind = Lower(ext);
    std::string problem;
    if (kind == ".pdf") problem = PdfProblem(path);
    else if (std::find(kZipKinds.begin(), kZipKinds.end(), kind) != kZipKinds.end()) problem = ZipProblem(path);
    else if (kind == ".png" || kind == ".bmp") problem = ImageProblem(path);
    else if (kind == ".jpg" || kind == ".jpeg") problem = JpegProblem(path);
    else if (kind == ".gif") problem = GifProblem(path);
    else if (kind == ".tif" || kind == ".tiff") problem = TiffProblem(path);
    if (problem.empty()) return ConversionStatus::Ok();
    return Failure(kConversionWriteFailed, Reason("the output does not read back whole (%1); it was not kept", {Because(problem)}));
}

}  // namespace engine
