// Stored binaries, inline DrawingML pictures and the cover page.
#include "modules/fb2/Document.h"

#include "modules/fb2/Base64.h"
#include "modules/fb2/ComError.h"
#include "modules/fb2/ImageSize.h"
#include "modules/fb2/MediaName.h"
#include "modules/fb2/XmlUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace FB2Converter {

using vpxml::DomNode;

namespace {
constexpr double kPageWidthPixels = 793.7007874015748;
constexpr double kPageHeightPixels = 1122.51968503937;
const char* const kCoverSectPr =
    "<w:sectPr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
    "<w:pgMar w:top=\"0\" w:right=\"0\" w:bottom=\"0\" w:left=\"0\" w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/>"
    "<w:cols w:space=\"708\"/><w:docGrid w:linePitch=\"360\"/></w:sectPr>";

int64_t ToEmu(double pixels)
{
    // 2.54 * 72 * 100 * 1000 / 20 / 96 EMU per pixel, applied in this order.
    return static_cast<int64_t>(pixels * 2.54 * 72 * 100 * 1000 / 20 / 96);
}
}  // namespace

std::pair<int64_t, int64_t> Document::FitImageToPage(double width, double height)
{
    const double scale = std::max(width / kPageWidthPixels, height / kPageHeightPixels);
    if (scale >= 1)
        return {ToEmu(width / scale), ToEmu(height / scale)};
    return {ToEmu(width), ToEmu(height)};
}

std::pair<int64_t, int64_t> Document::FitCoverToPage(double width, double height)
{
    // Larger or smaller, the cover is scaled in proportion until it touches the page's edges:
    // stretched to the page's own shape, a round emblem would print as an ellipse.
    const double scale = std::max(width / kPageWidthPixels, height / kPageHeightPixels);
    return {ToEmu(width / scale), ToEmu(height / scale)};
}

bool Document::StoreBinary(const DomNode& binary, const std::string& id)
{
    // A name that could leave the media folder is refused: the picture is dropped.
    if (!IsSafeMediaName(id))
        return true;
    const std::string folder = mediaFolder();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string bytes = DecodeBase64(binary.text());
    std::ofstream out(folder + id, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // A short or missing picture (a full disk) must not pass as a finished book.
    if (!out)
        throw ComError(E_FAIL, "cannot store the picture " + id);
    return true;
}

bool Document::CopyMedia(const std::string& name, const std::string& destinationFolder)
{
    const std::string folder = destinationFolder + PartPath::MediaFolder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::copy_file(mediaFolder() + name, folder + name, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error)
        throw ComError(E_FAIL, "cannot write the picture " + name + ": " + error.message());
    if (std::find(writtenMedia_.begin(), writtenMedia_.end(), name) == writtenMedia_.end())
        writtenMedia_.push_back(name);
    return true;
}

DomNode Document::BuildDrawing(const DomNode& placeholder, bool asBlock, const std::string& destinationFolder)
{
    const bool cover = placeholder.getAttribute("QELCover") == "true";
    const std::string href = GetAttributeByLocalName(placeholder, "href");
    // A local reference names a binary by "#id"; a link written without the "#" is taken
    // as the id itself. A picture without a reference is dropped, not the book.
    const std::string name = !href.empty() && href[0] == '#' ? href.substr(1) : href;
    if (!IsSafeMediaName(name))
        return DomNode();
    // Only a stored picture whose size can be read is shown; the relationship is made once
    // the picture is in the destination, so that none points at a missing file.
    std::optional<PixelSize> size = ReadImageSize(mediaFolder() + name);
    if (!size)
        return DomNode();
    CopyMedia(name, destinationFolder);
    const std::string rId = documentRels_.ImageRelationshipId(name);
    const auto [cx, cy] = cover ? FitCoverToPage(size->width, size->height) : FitImageToPage(size->width, size->height);

    DomNode paragraph;
    if (asBlock) {
        paragraph = El("w:p");
        DomNode pPr = paragraph.appendChild(El("w:pPr"));
        pPr.appendChild(NewElement(doc_, "w:jc", "w:val", "center"));
        if (cover) {
            vpxml::DomDocument sectPr;
            if (sectPr.loadXML(kCoverSectPr))
                pPr.appendChild(doc_.importNode(sectPr.documentElement(), true));
        }
    }

    const std::string cxText = std::to_string(cx);
    const std::string cyText = std::to_string(cy);
    DomNode run = El("w:r");
    DomNode inl = run.appendChild(El("w:drawing")).appendChild(El("wp:inline"));
    for (const char* dist : {"distT", "distB", "distL", "distR"})
        inl.setAttribute(dist, "0");
    DomNode extent = inl.appendChild(NewElement(doc_, "wp:extent", "cx", cxText));
    extent.setAttribute("cy", cyText);
    // Distinct picture ids: readers reject a document whose drawings share one.
    DomNode docPr = inl.appendChild(NewElement(doc_, "wp:docPr", "id", std::to_string(++drawingCounter_)));
    docPr.setAttribute("name", "");
    inl.appendChild(El("wp:cNvGraphicFramePr"))
        .appendChild(NewElement(doc_, "a:graphicFrameLocks", "noChangeAspect", "1"));
    DomNode pic = inl.appendChild(El("a:graphic"))
                      .appendChild(NewElement(doc_, "a:graphicData", "uri",
                                              "http://schemas.openxmlformats.org/drawingml/2006/picture"))
                      .appendChild(El("pic:pic"));
    DomNode nvPicPr = pic.appendChild(El("pic:nvPicPr"));
    DomNode cNvPr = nvPicPr.appendChild(NewElement(doc_, "pic:cNvPr", "id", "0"));
    cNvPr.setAttribute("name", "");
    nvPicPr.appendChild(El("pic:cNvPicPr"));
    DomNode blipFill = pic.appendChild(El("pic:blipFill"));
    blipFill.appendChild(NewElement(doc_, "a:blip", "r:embed", rId));
    blipFill.appendChild(El("a:stretch")).appendChild(El("a:fillRect"));
    DomNode spPr = pic.appendChild(NewElement(doc_, "pic:spPr", "bwMode", "auto"));
    DomNode xfrm = spPr.appendChild(El("a:xfrm"));
    DomNode off = xfrm.appendChild(NewElement(doc_, "a:off", "x", "0"));
    off.setAttribute("y", "0");
    DomNode ext = xfrm.appendChild(NewElement(doc_, "a:ext", "cx", cxText));
    ext.setAttribute("cy", cyText);
    spPr.appendChild(NewElement(doc_, "a:prstGeom", "prst", "rect")).appendChild(El("a:avLst"));

    if (asBlock) {
        paragraph.appendChild(run);
        return paragraph;
    }
    return run;
}

}  // namespace FB2Converter
