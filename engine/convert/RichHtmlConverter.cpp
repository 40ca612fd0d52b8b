#include "engine/convert/RichHtmlConverter.h"

#include "engine/OfficeDocument.h"
#include "engine/convert/DocumentPages.h"
#include "engine/convert/ImageEncoders.h"
#include "engine/convert/OutputFile.h"
#include "engine/convert/TextCheck.h"
#include "platform/win/FileContents.h"
#include "platform/xml/XmlEscape.h"

#include <charconv>

namespace engine {
namespace {

constexpr int kDpi = 110;

// A page keeps its text over its picture, placed in hundredths of the page and sized in
// hundredths of its width (the page's font size), so that the text follows the page when the
// toolbar zooms it. The text is transparent: the picture shows it, the text is there to be found,
// selected and copied.
const char* kPageScript = R"html(<script>
function size(p) {
  var w = p.dataset.width * scale;
  p.style.width = w + 'px';
  p.style.height = (p.dataset.height * scale) + 'px';
  p.style.fontSize = (w / 100) + 'px';
}
var scale = 1;
</script>
)html";

const char* kToolbar = R"html(<div id="toolbar">
<button type="button" onclick="go(-1)" title="Previous page">&#9650;</button>
<button type="button" onclick="go(1)" title="Next page">&#9660;</button>
<span id="where"></span>
<button type="button" onclick="zoom(0.8)" title="Zoom out">&#8722;</button>
<button type="button" onclick="zoom(1.25)" title="Zoom in">+</button>
<button type="button" onclick="fit()" title="Fit width">&#8596;</button>
</div>
<script>
function pages() { return document.querySelectorAll('.page'); }
function current() {
  var list = pages(), y = window.scrollY + 60;
  for (var i = list.length - 1; i >= 0; --i) if (list[i].offsetTop <= y) return i;
  return 0;
}
function show() { document.getElementById('where').textContent = (current() + 1) + ' / ' + pages().length; }
function go(step) {
  var list = pages(), n = Math.max(0, Math.min(list.length - 1, current() + step));
  window.scrollTo(0, list[n].offsetTop - 50);
}
function apply() { pages().forEach(size); show(); }
function zoom(f) { scale = Math.max(0.1, Math.min(8, scale * f)); apply(); }
function fit() { var p = pages()[0]; if (p) { scale = (window.innerWidth - 40) / p.dataset.width; apply(); } }
window.addEventListener('scroll', show);
window.addEventListener('load', show);
</script>
)html";

// CSS wants a point whatever the user's locale says.
std::string Number(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3).ptr;
    return std::string(text, end);
}

// The page's lines as transparent text at their places on the page picture.
std::string TextLayer(const PageSize& page, const std::vector<TextLine>& lines)
{
    if (page.width <= 0 || page.height <= 0) return {};
    std::string layer;
    for (const TextLine& line : lines) {
        if (line.text.empty() || line.size <= 0) continue;
        // The baseline sits about four fifths of the font's size below the top of its line.
        const double top = line.baseline - line.size * 0.8;
        layer += "<span style=\"left:" + Number(100 * line.x / page.width) + "%;top:" +
                 Number(100 * top / page.height) + "%;font-size:" + Number(100 * line.size / page.width) + "em\">" +
                 vpxml::EscapeHtmlText(line.text) + "</span>\n";
    }
    return layer;
}

}  // namespace

ConversionStatus RichHtmlConverter::Convert(const ConversionContext& context)
{
    OutputFile output(context.job.destination, true);
    if (!output.Status().ok()) return output.Status();
    std::shared_ptr<DocumentBackend> backend = WaitForPages(context);
    if (!backend) return Failure(context.Cancelled() ? kConversionCancelled : kConversionEngineFailed,
                                 "the document's pages cannot be read");
    const std::string folder = output.TempPath() + "/";
    const std::string title = BaseNameOf(context.document->Path());
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>" + vpxml::EscapeHtmlText(title) +
                       "</title>\n<style>body{margin:0;background:#808080;text-align:center}"
                       ".page{position:relative;margin:10px auto;box-shadow:0 0 6px #000;background:#fff;"
                       "text-align:left;overflow:hidden}"
                       ".page img{display:block;width:100%;height:100%}"
                       ".page span{position:absolute;white-space:pre;color:transparent;line-height:1}"
                       "#toolbar{position:sticky;top:0;background:#f0f0f0;padding:6px;z-index:1}</style>\n"
                       "</head><body>\n";
    if (context.job.options.htmlToolbar) html += kToolbar;
    const int pages = backend->PageCount();
    for (int n = 0; n < pages; ++n) {
        if (context.Cancelled()) return Failure(kConversionCancelled, "the job was stopped");
        const QImage picture = RenderPageWithWatermarks(context, *backend, n, kDpi);
        const std::string name = "page-" + std::to_string(n + 1) + ".png";
        std::string why;
        if (picture.isNull()) return Failure(kConversionEngineFailed, Reason("page %1 cannot be drawn", {n + 1}));
        if (!WritePng(picture, folder + name, &why))
            return Failure(kConversionWriteFailed, Reason("the picture %1 cannot be written: %2", {name, Because(why)}));
        const std::string width = std::to_string(picture.width()), height = std::to_string(picture.height());
        html += "<div class=\"page\" data-width=\"" + width + "\" data-height=\"" + height + "\" style=\"width:" + width +
                "px;height:" + height + "px;font-size:" + Number(picture.width() / 100.0) + "px\">\n<img src=\"" + name + "\" alt=\"Page " + std::to_string(n + 1) +
                "\">\n" + TextLayer(backend->PageSizeAt(n), backend->PageText(n)) + "</div>\n";
        context.Progress(static_cast<int32_t>(int64_t{950000} * (n + 1) / pages));
    }
    html += kPageScript;
    html += "</body></html>\n";
    if (!win::WriteFileContents(folder + "index.html", html.data(), html.size()))
        return Failure(kConversionWriteFailed,
                       Reason("the page viewer cannot be written: %1", {Because(WriteFailureReason(errno))}));
    return CommitWithText(context, output);
}

}  // namespace engine
