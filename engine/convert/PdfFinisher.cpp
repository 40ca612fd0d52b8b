#include "engine/convert/PdfFinisher.h"

#include "platform/win/TempFolder.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QRandomGenerator>

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace engine {
namespace {

// A user password with an empty owner password would let any reader open the document with
// the empty password and full rights: such a document gets an owner password of its own that
// nobody knows (256 bits from the system's random source), so its restrictions hold.
std::string UnguessableOwnerPassword()
{
    static const char kDigits[] = "0123456789abcdef";
    std::string password;
    for (int i = 0; i < 8; ++i) {
        quint32 word = QRandomGenerator::system()->generate();
        for (int nibble = 0; nibble < 8; ++nibble, word >>= 4) password += kDigits[word & 0xF];
    }
    return password;
}

// Drawing resolution of the watermark pages: text stays vector, positions fine enough.
constexpr int kWatermarkDpi = 720;

// The pages are drawn in memory: a writer to a file would not tell a short write (a full disk).
bool DrawWatermarkPages(const std::vector<QPDFObjectHandle::Rectangle>& boxes, const std::vector<Watermark>& marks,
                        QByteArray* pdf)
{
    QBuffer buffer(pdf);
    if (!buffer.open(QIODevice::WriteOnly)) return false;
    QPdfWriter writer(&buffer);
    writer.setResolution(kWatermarkDpi);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    const double scale = kWatermarkDpi / 72.0;
    auto sizeOf = [](const QPDFObjectHandle::Rectangle& box) {
        return QPageSize(QSizeF(box.urx - box.llx, box.ury - box.lly), QPageSize::Point, QString(), QPageSize::ExactMatch);
    };
    writer.setPageSize(sizeOf(boxes.front()));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (i > 0) {
            writer.setPageSize(sizeOf(boxes[i]));
            writer.newPage();
        }
        const QRectF page(0, 0, (boxes[i].urx - boxes[i].llx) * scale, (boxes[i].ury - boxes[i].lly) * scale);
        for (const Watermark& mark : marks) DrawWatermark(painter, page, scale, mark);
    }
    return painter.end();
}

// `marks` and `marksPdf` must live until the output is written: copied objects are read from
// them then.
void OverlayPages(QPDF& pdf, std::vector<QPDFPageObjectHelper>& pages, QPDF& marks, const QByteArray& marksPdf)
{
    marks.setSuppressWarnings(true);
    marks.processMemoryFile("watermark pages", marksPdf.constData(), static_cast<size_t>(marksPdf.size()));
    std::vector<QPDFPageObjectHelper> markPages = QPDFPageDocumentHelper(marks).getAllPages();
    for (size_t i = 0; i < pages.size() && i < markPages.size(); ++i) {
        QPDFPageObjectHelper& page = pages[i];
        QPDFObjectHandle form = pdf.copyForeignObject(markPages[i].getFormXObjectForPage());
        QPDFObjectHandle resources = page.getAttribute("/Resources", true);
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            page.getObjectHandle().replaceKey("/Resources", resources);
        }
        if (!resources.getKey("/XObject").isDictionary()) resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
        int suffix = 0;
        const std::string name = resources.getUniqueResourceName("/Wm", suffix);
        resources.getKey("/XObject").replaceKey(name, form);
        const std::string place = page.placeFormXObject(form, name, page.getTrimBox().getArrayAsRectangle());
        // The page's own drawing is closed in q/Q so its state cannot move the watermark.
        page.addPageContents(QPDFObjectHandle::newStream(&pdf, "q\n"), true);
        page.addPageContents(QPDFObjectHandle::newStream(&pdf, "\nQ\nq\n" + place + "\nQ\n"), false);
    }
}

// The library's own file output takes a short write (a full disk) for success: the PDF goes
// through this pipeline instead, which checks every write and the close, and keeps why one failed.
class CheckedFileOutput : public Pipeline {
public:
    explicit CheckedFileOutput(const std::string& path)
        : Pipeline("checked file output", nullptr),
          fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        if (fd_ < 0) error_ = errno;
    }
    ~CheckedFileOutput() override
    {
        if (fd_ >= 0) ::close(fd_);
    }
    void write(unsigned char const* data, size_t length) override
    {
        while (length > 0 && error_ == 0) {
            const ssize_t n = ::write(fd_, data, length);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error_ = errno;
            else data += n, length -= static_cast<size_t>(n);
        }
        if (error_) throw std::runtime_error(WriteFailureReason(error_));
    }
    void finish() override {}
    // 0 once every byte is in the file, else the errno of the write or close that failed.
    int Close()
    {
        if (fd_ >= 0 && ::close(std::exchange(fd_, -1)) != 0 && error_ == 0) error_ = errno;
        return error_;
    }
    int Error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
};

}  // namespace

ConversionStatus WriteCheckedPdf(QPDF& pdf, const std::string& target, const std::function<void(QPDFWriter&)>& setUp,
                                 int* fileError)
{
    CheckedFileOutput output(target);
    ConversionStatus status;
    try {
        if (output.Error()) throw std::runtime_error(WriteFailureReason(output.Error()));
        QPDFWriter writer(pdf);
        if (setUp) setUp(writer);
        writer.setOutputPipeline(&output);
        writer.write();
    } catch (const std::exception& error) {
        status = Failure(kConversionWriteFailed,
                         Reason("the PDF cannot be written: %1",
                                {Because(output.Error() ? WriteFailureReason(output.Error()) : error.what())}));
    }
    const int error = output.Close();
    if (status.ok() && error)
        status = Failure(kConversionWriteFailed, Reason("the PDF cannot be written: %1", {Because(WriteFailureReason(error))}));
    if (fileError) *fileError = error;
    return status;
}

ConversionStatus FinishPdf(const std::string& source, const std::string& password,
                           const std::vector<Watermark>& watermarks, const std::optional<PdfSecurity>& security,
                           const std::string& target)
{
    QPDF pdf;
    try {
        pdf.setSuppressWarnings(true);
        pdf.processFile(source.c_str(), password.empty() ? nullptr : password.c_str());
    } catch (const std::exception& error) {
        return Failure(kConversionEngineFailed, Reason("the PDF cannot be read: %1", {error.what()}));
    }
    return FinishPdf(pdf, watermarks, security, target);
}

ConversionStatus FinishPdf(QPDF& pdf, const std::vector<Watermark>& watermarks,
                           const std::optional<PdfSecurity>& security, const std::string& target)
{
    QByteArray marksPdf;
    QPDF marks;
    try {
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (!watermarks.empty() && !pages.empty()) {
            std::vector<QPDFObjectHandle::Rectangle> boxes;
            for (QPDFPageObjectHelper& page : pages) boxes.push_back(page.getTrimBox().getArrayAsRectangle());
            if (!DrawWatermarkPages(boxes, watermarks, &marksPdf))
                return Failure(kConversionWriteFailed, "the watermark cannot be drawn");
            OverlayPages(pdf, pages, marks, marksPdf);
        }
    } catch (const std::exception& error) {
        return Failure(kConversionEngineFailed, Reason("the PDF cannot be read: %1", {error.what()}));
    }
    return WriteCheckedPdf(pdf, target, [&security](QPDFWriter& writer) {
        if (security) {
            const bool modify = security->allowModify;
            const std::string owner =
                security->ownerPassword.empty() ? UnguessableOwnerPassword() : security->ownerPassword;
            writer.setR6EncryptionParameters(security->userPassword.c_str(), owner.c_str(),
                                             true /* accessibility */, security->allowCopy, modify, modify, modify,
                                             modify, security->allowPrint ? qpdf_r3p_full : qpdf_r3p_none, true);
        } else {
            // A protected source opened with its password: the job named no security.
            writer.setPreserveEncryption(false);
        }
    });
}

ConversionStatus WriteUnprotectedPdf(const std::string& source, const std::string& password, const std::string& target)
{
    // The copy is the document's content in the clear: the user's alone from its first byte.
    const int fd = win::CreateFreshFile(target, 0600);
    if (fd < 0) return Failure(kConversionWriteFailed, "the temporary folder cannot be written");
    ::close(fd);
    QPDF pdf;
    try {
        pdf.setSuppressWarnings(true);
        pdf.processFile(source.c_str(), password.c_str());
    } catch (const std::exception& error) {
        return Failure(kConversionEngineFailed, Reason("the PDF cannot be read: %1", {error.what()}));
    }
    return WriteCheckedPdf(pdf, target, [](QPDFWriter& writer) { writer.setPreserveEncryption(false); });
}

}  // namespace engine
