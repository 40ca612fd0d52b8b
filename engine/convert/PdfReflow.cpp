#include "engine/convert/PdfReflow.h"

#include "engine/backends/FormatCodes.h"
#include "engine/ExternalTool.h"
#include "engine/OfficeDocument.h"
#include "engine/convert/DocumentPages.h"
#include "engine/convert/OfficeInput.h"
#include "engine/convert/OfficeRoute.h"
#include "engine/convert/OutputFile.h"
#include "platform/process/ChildProcess.h"
#include "platform/win/FileContents.h"
#include "platform/xml/XmlEscape.h"

#include <QByteArray>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>

namespace engine {
namespace fs = std::filesystem;
namespace {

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
    static const std::regex title("<title>[^<]*</title>"), dollar("\\$");
    // '$' is special in a replacement.
    const std::string name = std::regex_replace(vpxml::EscapeHtmlText(BaseNameOf(context.document->Path())), dollar, "$$$$");
    *html = std::regex_replace(*html, title, "<title>" + name + "</title>", std::regex_constants::format_first_only);
    return ConversionStatus::Ok();
}

ConversionStatus Save(const std::string& page, const std::string& html)
{
    return win::WriteFileContents(page, html.data(), html.size())
               ? ConversionStatus::Ok()
               : Failure(kConversionWriteFailed, "the page cannot be written");
}

// Every picture the page links in its own folder, put into the page as data.
std::string EmbedPictures(const std::string& html, const fs::path& folder)
{
    static const std::regex link(R"re((<img\b[^>]*\bsrc=")([^":]+)")re", std::regex::icase);
    std::string result;
    size_t done = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        const fs::path file = folder / fs::path(match[2].str()).filename();
        std::string bytes;
        if (!win::ReadFileContents(file.string(), bytes)) continue;
        const std::string ext = file.extension().string();
        const std::string type = ext == ".jpg" || ext == ".jpeg" ? "image/jpeg" : "image/png";
        result += html.substr(done, match.position(2) - done) + "data:" + type + ";base64," +
                  QByteArray::fromStdString(bytes).toBase64().toStdString();
        done = match.position(2) + match.length(2);
    }
    return result + html.substr(done);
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
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processFile(pdf.c_str());
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
            page.addContentTokenFilter(std::make_shared<ShowUnseenText>());
            page.forEachFormXObject(true, [](QPDFObjectHandle& form, QPDFObjectHandle&, std::string const&) {
                form.addTokenFilter(std::make_shared<ShowUnseenText>());
            });
        }
        QPDFWriter writer(document, target.c_str());
        writer.write();
        return ConversionStatus::Ok();
    } catch (const std::exception&) {
        // A PDF that QPDF cannot rewrite goes to calibre as it is.
    }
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
    static const std::regex body("<body[^>]*>"), rule("<hr/?>"), anchor("<a name=\"?(\\d+)\"?></a>");
    html = std::regex_replace(html, body, "<body>", std::regex_constants::format_first_only);
    html = std::regex_replace(html, rule, "");
    // pdftohtml ties the words of a line with no-break spaces: in a flow they would keep a line
    // from wrapping.
    for (size_t at = 0; (at = html.find("&#160;", at)) != std::string::npos;) html.replace(at, 6, " ");
    std::string flowing;
    size_t done = 0;
    bool first = true;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), anchor); it != std::sregex_iterator(); ++it) {
        flowing += html.substr(done, it->position(0) - done);
        flowing += first ? "<p>" : "</p>\n<p style=\"page-break-before: always\">";
        flowing += it->str(0);
        done = it->position(0) + it->length(0);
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
                                  const std::string& target)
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
    const std::string book = folder + "book." + extension;
    status = RunTool({tool, source, book}, context.workFolder + "ebook-convert.log", context.cancel);
    if (!status.ok()) return status;
    fs::copy_file(book, target, fs::copy_options::overwrite_existing, error);
    if (error)
        return Failure(kConversionWriteFailed,
                       Reason("the book cannot be written: %1", {Because(WriteFailureReason(error.value()))}));
    return ConversionStatus::Ok();
}

}  // namespace engine
