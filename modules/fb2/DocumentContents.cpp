// The table of contents: entries gathered while titles are converted, placed where the
// placeholder stands in the final pass.
#include "modules/fb2/Document.h"

#include "modules/fb2/XmlUtils.h"

namespace FB2Converter {

using vpxml::DomNode;

DomNode Document::FieldCharRun(const char* type)
{
    DomNode r = El("w:r");
    r.appendChild(NewElement(doc_, "w:fldChar", "w:fldCharType", type));
    return r;
}

DomNode Document::InstructionRun(const std::string& text)
{
    DomNode r = El("w:r");
    DomNode instr = r.appendChild(NewElement(doc_, "w:instrText", "xml:space", "preserve"));
    instr.appendChild(doc_.createTextNode(text));
    return r;
}

DomNode Document::TabRun()
{
    DomNode r = El("w:r");
    r.appendChild(El("w:tab"));
    return r;
}

DomNode Document::PageBreakRun()
{
    DomNode r = El("w:r");
    r.appendChild(NewElement(doc_, "w:br", "w:type", "page"));
    return r;
}

void Document::AddContentPlaceholder()
{
    DomNode placeholder = generatedBody_.appendChild(El("content"));
    // On a page just begun, a break before the contents would leave that page blank.
    if (pageEnded_)
        placeholder.setAttribute("onNewPage", "true");
    pageEnded_ = true;  // the contents end with a page break
}

std::string Document::AddTocEntry(const std::string& level, const DomNode& element)
{
    const std::string name = "heading" + std::to_string(bookmarkCounter_);
    DomNode p = El("w:p");
    DomNode pPr = p.appendChild(El("w:pPr"));
    pPr.appendChild(NewElement(doc_, "w:pStyle", "w:val", level == "title" ? "TOC1" : "TOC2"));
    DomNode tab = pPr.appendChild(El("w:tabs")).appendChild(NewElement(doc_, "w:tab", "w:val", "right"));
    tab.setAttribute("w:leader", "dot");
    tab.setAttribute("w:pos", "9345");
    DomNode link = NewElement(doc_, "w:hyperlink", "w:anchor", name);
    DomNode source = element;
    source.setAttribute("xml:space", "preserve");
    for (const DomNode& child : element.childNodes()) {
        // Pictures stay in the title itself; a link inside the title gives its run only, since
        // the entry is a link already.
        if (child.nodeName() == "image")
            continue;
        for (const DomNode& piece : ConvertInline(child)) {
            if (piece.nodeName() != "w:hyperlink") {
                link.appendChild(piece);
                continue;
            }
            for (const DomNode& run : piece.childNodes())
                link.appendChild(run);
        }
    }
    link.appendChild(TabRun());
    link.appendChild(FieldCharRun("begin"));
    link.appendChild(InstructionRun(" PAGEREF " + name + " \\h "));
    link.appendChild(FieldCharRun("separate"));
    link.appendChild(FieldCharRun("end"));
    p.appendChild(link);
    contents_.appendChild(p);
    return name;
}

void Document::ExpandContentPlaceholder(DomNode target, bool breakBefore)
{
    DomNode after = El("w:p");
    after.appendChild(PageBreakRun());
    DomNode sdt = El("w:sdt");
    DomNode sdtPr = sdt.appendChild(El("w:sdtPr"));
    sdtPr.appendChild(NewElement(doc_, "w:id", "w:val", "15801580"));
    DomNode docPartObj = sdtPr.appendChild(El("w:docPartObj"));
    docPartObj.appendChild(NewElement(doc_, "w:docPartGallery", "w:val", "Table of Contents"));
    docPartObj.appendChild(El("w:docPartUnique"));
    DomNode end = El("w:p");
    end.appendChild(FieldCharRun("end"));
    contents_.appendChild(end);
    sdt.appendChild(contents_);
    if (breakBefore) {
        DomNode before = El("w:p");
        before.appendChild(PageBreakRun());
        target.appendChild(before);
    }
    target.appendChild(sdt);
    target.appendChild(after);
}

}  // namespace FB2Converter
