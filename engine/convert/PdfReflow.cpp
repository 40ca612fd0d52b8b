#include "engine/convert/PdfReflow.h"

#include "engine/backends/FormatCodes.h"
#include "engine/ExternalTool.h"
#include "engine/HtmlLinks.h"
#include "engine/OfficeDocument.h"
#include "engine/convert/DocumentPages.h"
#include "engine/convert/OfficeInput.h"
#include "engine/convert/OfficeRoute.h"
#include "engine/convert/OutputFile.h"
#include "engine/convert/PdfFinisher.h"
#include "platform/process/ChildProcess.h"
#include "platform/win/FileContents.h"
#include "platform/xml/XmlEscape.h"

#include <QByteArray>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <filesystem>
#include <memory>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>

namespace engine {
namespace fs = std::filesystem;
namespace {

// The number of up to nine digits at `*at` (0 when there is none), with `*at` moved past it.
size_t DigitsAt(const std::string& text, size_t* at)
{
    size_t value = 0, digits = 0;
    for (; *at < text.size() && digits < 9 && text[*at] >= '0' && text[*at] <= '9'; ++*at, ++digits)
        value = value * 10 + static_cast<size_t>(text[*at] - '0');
    return value;
}

// The pages of the PDF as poppler, which pdftohtml reads it with, counts them; 0 when it cannot say.
size_t PopplerPageCount(const ConversionContext& context, const std::string& pdf)
{
    const std::string tool = proc::FindProgram("pdfinfo");
    const std::string log = context.workFolder + "pdfinfo.log";
    std::string info;
    if (tool.empty() || !RunTool({tool, fs::absolute(pdf).string()}, log, context.cancel).ok() ||
        !win::ReadFileContents(log, info))
        return 0;
    for (size_t line = 0; line < info.size();) {
        if (info.compare(line, 6, "Pages:") == 0) {
            size_t at = info.find_first_not_of(" \t", line + 6);
            return at == std::string::npos ? 0 : DigitsAt(info, &at);
        }
        const size_t end = info.find('\n', line);
        if (end == std::string::npos) break;
        line = end + 1;
    }
    return 0;
}

// pdftohtml ends well after a short write: its page must hold every page of the PDF (each begins
// with an anchor named by its number), and its end.
ConversionStatus CheckEveryPageWritten(const ConversionContext& context, const std::string& pdf, const std::string& html)
{
    const size_t expected = PopplerPageCount(context, pdf);
    std::set<size_t> found;
    static constexpr std::string_view kAnchor = "<a name=";
    for (size_t at = html.find(kAnchor); at != std::string::npos; at = html.find(kAnchor, at)) {
        at += kAnchor.size();
        const bool quoted = at < html.size() && html[at] == '"';
        if (quoted) ++at;
        const size_t first = at;
        const size_t page = DigitsAt(html, &at);
        if (at == first || (quoted && (at >= html.size() || html[at++] != '"'))) continue;
        if (at < html.size() && html[at] == '>' && page >= 1 && page <= expected) found.insert(page);
    }
    if (const size_t pages = found.size(); pages < expected)
        return Failure(kConversionEngineFailed, Reason("pdftohtml wrote only some of the pages (%1 of %2)", {pages, expected}));
    if (html.rfind("</html>") == std::string::npos) return Failure(kConversionEngineFailed, "pdftohtml's page ends short");
    return ConversionStatus::Ok();
}

// Runs pdftohtml with `options` on `pdf`, writing `page`, and gives back the page's text with
// its title set to the document's name (pdftohtml names it after the file it wrote).
ConversionStatus RunPdfToHtml(const ConversionContext& context, std::vector<std::string> options,
                              const std::string& pdf, const std::string& page, std::string* html)
{
    const std::string tool = proc::FindProgram("pdftohtml");
    if (tool.empty()) return Failure(kConversionEngineMissing, "pdftohtml is not installed");
    std::error_code error;
    fs::create_directories(fs::path(page).parent_path(), error);
    std::vector<std::string> argv = {tool};
    argv.insert(argv.end(), options.begin(), options.end());
    // -hidden: the text laid unseen over a scanned page is its only text.
    argv.insert(argv.end(), {"-noframes", "-hidden", "-enc", "UTF-8", "-fmt", "png", "-q", fs::absolute(pdf).string(),
                             fs::absolute(page).string()});
    ConversionStatus status = RunTool(argv, context.workFolder + "pdftohtml.log", context.cancel);
    if (!status.ok()) return status;
    if (!win::ReadFileContents(page, *html)) return Failure(kConversionEngineFailed, "pdftohtml wrote no page");
    if (status = CheckEveryPageWritten(context, pdf, *html); !status.ok()) return status;
    const size_t title = html->find("<title>");
    const size_t end = title == std::string::npos ? title : html->find('<', title + 7);
    if (end != std::string::npos && html->compare(end, 8, "</title>") == 0)
        html->replace(title + 7, end - title - 7, vpxml::EscapeHtmlText(BaseNameOf(context.document->Path())));
    return ConversionStatus::Ok();
}

ConversionStatus Save(const std::string& page, const std::string& html)
{
    return win::WriteFileContents(page, html.data(), html.size())
               ? ConversionStatus::Ok()
               : Failure(kConversionWriteFailed, Reason("the page cannot be written: %1", {Because(WriteFailureReason(errno))}));
}

// Every picture the page links in its own folder, put into the page as data.
std::string EmbedPictures(const std::string& html, const fs::path& folder)
{
    std::string result;
    size_t done = 0;
    for (const TextSpan& link : PictureAttributeValues(html)) {
        const std::string target = html.substr(link.offset, link.length);
        if (target.empty() || target.find(':') != std::string::npos) continue;
        const fs::path file = folder / fs::path(target).filename();
        std::string bytes;
        if (!win::ReadFileContents(file.string(), bytes)) continue;
        const std::string ext = file.extension().string();
        const std::string type = ext == ".jpg" || ext == ".jpeg" ? "image/jpeg" : "image/png";
        result += html.substr(done, link.offset - done) + "data:" + type + ";base64," +
                  QByteArray::fromStdString(bytes).toBase64().toStdString();
        done = link.offset + link.length;
    }
    return result + html.substr(done);
}

// `html` without the first element that starts with `start` ("<body") up to its '>', which
// becomes `instead`.
void ReplaceFirstTag(std::string* html, const std::string& start, const std::string& instead)
{
    const size_t at = html->find(start);
    const size_t end = at == std::string::npos ? at : html->find('>', at);
    if (end != std::string::npos) html->replace(at, end + 1 - at, instead);
}

// The length of pdftohtml's page anchor (<a name="7"></a>) at `at`; 0 when there is none.
size_t PageAnchorAt(const std::string& html, size_t at)
{
    if (html.compare(at, 8, "<a name=") != 0) return 0;
    size_t end = at + 8;
    if (end < html.size() && html[end] == '"') ++end;
    const size_t digits = end;
    while (end < html.size() && html[end] >= '0' && html[end] <= '9') ++end;
    if (end == digits) return 0;
    if (end < html.size() && html[end] == '"') ++end;
    return html.compare(end, 5, "></a>") == 0 ? end + 5 - at : 0;
}

// Draws the text that a page lays unseen (render modes 3 and 7: over a scanned picture) as seen
// text, its mode with clipping kept.
class ShowUnseenText final : public QPDFObjectHandle::TokenFilter {
public:
    void handleToken(QPDFTokenizer::Token const& token) override
    {
        if (token.getType() == QPDFTokenizer::tt_integer) {
            Flush();
            operand_ = token.getValue();
            return;
        }
        if (operand_ && token.getType() == QPDFTokenizer::tt_space) {
            spaces_ += token.getRawValue();
            return;
        }
        if (operand_ && token.isWord("Tr")) {
            if (*operand_ == "3") operand_ = "0";
            else if (*operand_ == "7") operand_ = "4";
        }
        Flush();
        writeToken(token);
    }
    void handleEOF() override { Flush(); }

private:
    void Flush()
    {
        if (!operand_) return;
        write(*operand_);
        write(spaces_);
        operand_.reset();
        spaces_.clear();
    }

    std::optional<std::string> operand_;  // an integer held until the operator after it is known
    std::string spaces_;
};

// A copy of the PDF whose unseen text is seen: calibre's reader drops unseen text, and with it
// all the text of a searchable scan.
ConversionStatus CopyWithUnseenTextShown(const std::string& pdf, const std::string& target)
{
    QPDF document;
    bool read = true;
    try {
        document.setSuppressWarnings(true);
        document.processFile(pdf.c_str());
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
            page.addContentTokenFilter(std::make_shared<ShowUnseenText>());
            page.forEachFormXObject(true, [](QPDFObjectHandle& form, QPDFObjectHandle&, std::string const&) {
                form.addTokenFilter(std::make_shared<ShowUnseenText>());
            });
        }
    } catch (const std::exception&) {
        read = false;
    }
    if (read) {
        // The copy goes through our checked output: the library's own takes a short write for success.
        int fileError = 0;
        ConversionStatus written = WriteCheckedPdf(document, target, {}, &fileError);
        if (written.ok() || fileError != 0) return written;
    }
    // A PDF that QPDF cannot rewrite goes to calibre as it is.
    std::error_code error;
    fs::copy_file(pdf, target, fs::copy_options::overwrite_existing, error);
    return error ? Failure(kConversionWriteFailed, Reason("the temporary folder cannot be written: %1",
                                                          {Because(WriteFailureReason(error.value()))}))
                 : ConversionStatus::Ok();
}

}  // namespace

bool IsPageDocument(int format)
{
    return format == FormatPdf || format == FormatPptx || format == FormatPpt || format == FormatOdp;
}

ConversionStatus DocumentAsPdf(const ConversionContext& context, std::string* pdf)
{
    OfficeDocument& document = *context.document;
    if (document.Format() == FormatPdf) {
        OfficeInput input;
        ConversionStatus status = PrepareOfficeInput(context, &input);
        *pdf = input.path;
        return status;
    }
    // The layout made for the preview serves when there is one.
    const OfficeDocument::Readable laidOut = ReadableSource(context, false);
    if (laidOut.format == FormatPdf) {
        *pdf = laidOut.path;
        return ConversionStatus::Ok();
    }
    *pdf = context.workFolder + "layout.pdf";
    return RunOffice(context, document.Path(), document.Format(), *pdf);
}

ConversionStatus WritePdfAsHtml(const ConversionContext& context, const std::string& pdf, const std::string& page)
{
    std::string html;
    ConversionStatus status = RunPdfToHtml(context, {"-s"}, pdf, page, &html);
    return status.ok() ? Save(page, html) : status;
}

ConversionStatus WriteFlowingPdfHtml(const ConversionContext& context, const std::string& pdf, const std::string& page)
{
    std::string html;
    ConversionStatus status = RunPdfToHtml(context, {}, pdf, page, &html);
    if (!status.ok()) return status;
    // pdftohtml's plain page marks each page with an anchor and ends it with a rule: each page
    // becomes a paragraph that begins a page, on a white page (its grey would become the
    // document's background).
    ReplaceFirstTag(&html, "<body", "<body>");
    for (const char* rule : {"<hr>", "<hr/>"})
        for (size_t at = 0; (at = html.find(rule, at)) != std::string::npos;) html.erase(at, std::strlen(rule));
    // pdftohtml ties the words of a line with no-break spaces: in a flow they would keep a line
    // from wrapping.
    for (size_t at = 0; (at = html.find("&#160;", at)) != std::string::npos;) html.replace(at, 6, " ");
    std::string flowing;
    size_t done = 0;
    bool first = true;
    for (size_t at = 0; (at = html.find("<a name=", at)) != std::string::npos;) {
        const size_t length = PageAnchorAt(html, at);
        if (length == 0) {
            ++at;
            continue;
        }
        flowing += html.substr(done, at - done);
        flowing += first ? "<p>" : "</p>\n<p style=\"page-break-before: always\">";
        flowing += html.substr(at, length);
        done = at = at + length;
        first = false;
    }
    std::string rest = html.substr(done);
    if (!first) {
        const size_t end = rest.rfind("</body>");
        rest.insert(end == std::string::npos ? rest.size() : end, "</p>\n");
    }
    return Save(page, EmbedPictures(flowing + rest, fs::path(page).parent_path()));
}

ConversionStatus WriteBookFromPdf(const ConversionContext& context, const std::string& pdf, const std::string& extension,
                                  std::string* book)
{
    const std::string tool = proc::FindProgram("ebook-convert");
    if (tool.empty()) return Failure(kConversionEngineMissing, "calibre's ebook-convert is not installed");
    // ebook-convert knows formats by the files' extensions, and titles a book without one
    // after its file.
    const std::string folder = context.workFolder + "reflow/";
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string source = folder + BaseNameOf(context.document->Path()) + ".pdf";
    ConversionStatus status = CopyWithUnseenTextShown(pdf, source);
    if (!status.ok()) return status;
    *book = folder + "book." + extension;
    return RunTool({tool, source, *book}, context.workFolder + "ebook-convert.log", context.cancel);
}

}  // namespace engine
