/*
 * Builds the PDF in two passes. The first goes page by page: the picture is encoded and appended
 * to the spool, and the text layer is drawn by Qt into a PDF held in memory. The second opens that
 * PDF with qpdf and puts an image object under each page's text, matching pictures to pages by
 * index. An image object holds no data, only a callback that reads the spool when `finish` writes
 * the PDF, so the spool and the layout's bytes must outlive that call.
 */
#include "engine/convert/PicturePagesPdf.h"

#include "engine/PagePrinter.h"
#include "engine/convert/ImageEncoders.h"
#include "platform/win/TempFolder.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace engine {
namespace {

// The text layer is laid out at this resolution; the pictures keep their own.
constexpr double kLayoutDpi = 150;
// Grey and colour pages: the quality page pictures have always had in our PDFs.
constexpr int kJpegQuality = 94;

// Size in pixels, and where the encoded bytes lie in the spool. `kind` settles the filter, colour
// space and bit depth that PlacePicture declares, so it must agree with how the bytes were
// encoded.
struct Picture {
    enum Kind { Bilevel, Grey, Colour };
    Kind kind = Colour;
    int width = 0;
    int height = 0;
    off_t offset = 0;
    size_t length = 0;
};

// The encoded pictures, in a file of the work folder until the PDF is written. The file has no
// name once it is open, so nothing of it is left behind however the job ends. Every write and
// read is checked.
class PictureSpool {
public:
    explicit PictureSpool(const std::string& path)
    {
        write_ = win::CreateFreshFile(path, 0600);
        // Opened by name, so this has to come before the unlink below.
        if (write_ >= 0) read_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        // errno is taken before unlink can change it. When the creation fails the second open is
        // skipped, so the errno is still that of the creation.
        if (write_ < 0 || read_ < 0) error_ = errno;
        if (write_ >= 0) ::unlink(path.c_str());
    }
    ~PictureSpool()
    {
        if (write_ >= 0) ::close(write_);
        if (read_ >= 0) ::close(read_);
    }
    // A copy would close the same descriptors a second time.
    PictureSpool(const PictureSpool&) = delete;
    PictureSpool& operator=(const PictureSpool&) = delete;

    // 0, or the errno of the creation or write that failed.
    int Error() const { return error_; }

    // Appends `bytes` as the picture's data; false (Error() set) when they are not all written.
    bool Append(const std::string& bytes, Picture* picture)
    {
        // Pictures lie end to end: after one of 1,000 bytes at offset 0, the next starts at 1,000.
        // An earlier error stays set, so later calls write nothing and return false.
        picture->offset = end_;
        picture->length = bytes.size();
        const char* data = bytes.data();
        size_t left = bytes.size();
        while (left > 0 && error_ == 0) {
            const ssize_t n = ::write(write_, data, left);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error_ = errno;
            } else {
                // A write may take only part of the bytes; the loop goes on with the rest.
                data += n;
                left -= static_cast<size_t>(n);
                end_ += n;
            }
        }
        return error_ == 0;
    }

    // Called while the PDF is written: an error ends the write with its reason.
    void CopyTo(const Picture& picture, Pipeline* out) const
    {
        unsigned char chunk[1 << 16];
        off_t at = picture.offset;
        size_t left = picture.length;
        while (left > 0) {
            // pread takes its own position, so the pictures can be read in any order and more than
            // once. A picture of 150,000 bytes goes out in pieces of 65,536, 65,536 and 18,928.
            const ssize_t n = ::pread(read_, chunk, std::min(left, sizeof chunk), at);
            if (n < 0 && errno == EINTR) continue;
            // Zero means the end of the file while bytes are still due; without this the loop
            // would never end.
            if (n <= 0)
                throw std::runtime_error(n < 0 ? Reason("the page pictures cannot be read back: %1", {std::strerror(errno)})
                                               : Reason("the page pictures cannot be read back: their file is short"));
            out->write(chunk, static_cast<size_t>(n));
            at += n;
            left -= static_cast<size_t>(n);
        }
        // qpdf requires the callback to finish the pipeline once the data is through.
        out->finish();
    }

private:
    int write_ = -1;
    int read_ = -1;
    int error_ = 0;
    // The bytes written so far, which is also the next picture's offset.
    off_t end_ = 0;
};

// The page's picture in its kind, encoded into the spool.
ConversionStatus SpoolPicture(DocumentBackend& backend, int page, PictureSpool& spool, Picture* picture)
{
    const QImage image = backend.RenderPicture(page);
    if (image.isNull()) return Failure(kConversionEngineFailed, Reason("page %1 cannot be read", {page + 1}));
    picture->width = image.width();
    picture->height = image.height();
    std::string bytes, why;
    bool encoded = false;
    if (image.format() == QImage::Format_Mono) {
        picture->kind = Picture::Bilevel;
        encoded = EncodeFaxG4(image, &bytes, &why);
    } else {
        // Any format other than Format_Mono and Format_Grayscale8 is declared as RGB.
        picture->kind = image.format() == QImage::Format_Grayscale8 ? Picture::Grey : Picture::Colour;
        encoded = EncodeJpeg(image, kJpegQuality, &bytes, &why);
    }
    if (!encoded) return Failure(kConversionEngineFailed, Reason("page %1 cannot be encoded: %2", {page + 1, Because(why)}));
    if (!spool.Append(bytes, picture))
        return Failure(kConversionWriteFailed,
                       Reason("the PDF cannot be written: %1", {Because(WriteFailureReason(spool.Error()))}));
    return ConversionStatus::Ok();
}

// Puts the picture under everything the page draws, over the whole page.
void PlacePicture(QPDF& pdf, QPDFPageObjectHelper& page, const Picture& picture, const PictureSpool& spool)
{
    QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf);
    QPDFObjectHandle dict = image.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(picture.width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(picture.height));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(picture.kind == Picture::Colour ? "/DeviceRGB" : "/DeviceGray"));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(picture.kind == Picture::Bilevel ? 1 : 8));
    QPDFObjectHandle filter = QPDFObjectHandle::newName("/DCTDecode");
    QPDFObjectHandle parameters = QPDFObjectHandle::newNull();
    if (picture.kind == Picture::Bilevel) {
        filter = QPDFObjectHandle::newName("/CCITTFaxDecode");
        parameters = QPDFObjectHandle::newDictionary();
        // A negative /K means Group 4. /Columns must be given because its default in PDF is 1728,
        // whatever the picture's width.
        parameters.replaceKey("/K", QPDFObjectHandle::newInteger(-1));
        parameters.replaceKey("/Columns", QPDFObjectHandle::newInteger(picture.width));
        parameters.replaceKey("/Rows", QPDFObjectHandle::newInteger(picture.height));
    }
    // The Picture is copied into the callback, but the spool is only referred to.
    image.replaceStreamData([&spool, picture](Pipeline* out) { spool.CopyTo(picture, out); }, filter, parameters);

    // The layout's pages share one resource dictionary: each page gets its own picture.
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
    }
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    // The page's own copy of its resources is shallow, so /XObject may still be shared; without
    // this second copy, one page's picture would be listed on others.
    xobjects = xobjects.isDictionary() ? xobjects.shallowCopy() : QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    int suffix = 0;
    const std::string name = resources.getUniqueResourceName("/Page", suffix);
    xobjects.replaceKey(name, image);
    const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
    char place[160];
    // An image fills the unit square, so the matrix stretches it over the media box: for [0 0 595
    // 842] it is 595 0 0 842 0 0. q and Q keep that scale from the text that follows.
    std::snprintf(place, sizeof place, "q %.4f 0 0 %.4f %.4f %.4f cm %s Do Q\n", box.urx - box.llx, box.ury - box.lly,
                  box.llx, box.lly, name.c_str());
    // `true` puts this before the page's existing content, so the picture is painted first.
    page.addPageContents(QPDFObjectHandle::newStream(&pdf, place), true);
}

}  // namespace

ConversionStatus MakePicturePagesPdf(const ConversionContext& context, DocumentBackend& backend,
                                     const std::function<ConversionStatus(QPDF&)>& finish)
{
    const int pages = backend.PageCount();
    if (pages <= 0) return Failure(kConversionEngineFailed, "the document has no pages");
    PictureSpool spool(context.workFolder + "pictures");
    if (spool.Error())
        return Failure(kConversionWriteFailed,
                       Reason("the PDF cannot be written: %1", {Because(WriteFailureReason(spool.Error()))}));

    // The pages and their text layers are laid out in memory: they are small, and a writer to a
    // file would not tell a short write.
    QByteArray layout;
    std::vector<Picture> pictures(static_cast<size_t>(pages));
    {
        // The block ends the painter, writer and buffer before the layout is read.
        QBuffer buffer(&layout);
        if (!buffer.open(QIODevice::WriteOnly)) return Failure(kConversionWriteFailed, "the PDF cannot be written");
        QPdfWriter writer(&buffer);
        writer.setResolution(static_cast<int>(kLayoutDpi));
        // With no margins, the painter's origin is the corner of the paper, as it is for the
        // picture.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        for (int page = 0; page < pages; ++page) {
            if (context.Cancelled()) return Failure(kConversionCancelled, "the job was stopped");
            const PageSize size = backend.PageSizeAt(page);
            if (size.width <= 0 || size.height <= 0)
                return Failure(kConversionEngineFailed, Reason("page %1 cannot be read", {page + 1}));
            const ConversionStatus spooled = SpoolPicture(backend, page, spool, &pictures[static_cast<size_t>(page)]);
            if (!spooled.ok()) return spooled;
            // Set before begin() or newPage(), because a size applies to the page started next.
            // ExactMatch keeps a page of 594 by 841 points from becoming A4.
            writer.setPageSize(QPageSize(QSizeF(size.width, size.height), QPageSize::Point, QString(), QPageSize::ExactMatch));
            if (page == 0) {
                if (!painter.begin(&writer)) return Failure(kConversionWriteFailed, "the PDF cannot be written");
            } else {
                writer.newPage();
            }
            // Points become layout units: 72 points times 150/72 is 150 units.
            DrawTextLayer(painter, QPointF(0, 0), kLayoutDpi / 72.0, kLayoutDpi / 72.0, backend.PageText(page));
            // Multiplied in 64 bits: 600000 times 3,580 pages no longer fits in 32.
            context.Progress(static_cast<int32_t>(600000LL * (page + 1) / pages));
        }
        if (!painter.end()) return Failure(kConversionWriteFailed, "the PDF cannot be written");
    }

    QPDF pdf;
    try {
        pdf.setSuppressWarnings(true);
        // qpdf reads from these bytes without copying them, so `layout` must stay unchanged while
        // `pdf` is in use.
        pdf.processMemoryFile("pages", layout.constData(), static_cast<size_t>(layout.size()));
        std::vector<QPDFPageObjectHelper> laidOut = QPDFPageDocumentHelper(pdf).getAllPages();
        if (laidOut.size() != pictures.size()) return Failure(kConversionEngineFailed, "the pages cannot be laid out");
        for (size_t page = 0; page < laidOut.size(); ++page) PlacePicture(pdf, laidOut[page], pictures[page], spool);
    } catch (const std::exception& error) {
        return Failure(kConversionEngineFailed, Reason("the pages cannot be laid out: %1", {Because(error.what())}));
    }
    // The spool is read in here, outside the try above: what CopyTo throws is for `finish` to
    // catch.
    return finish(pdf);
}

}  // namespace engine
