// Block conversion of FB2 into WordprocessingML and the final pass that writes document.xml.
#include "modules/fb2/Document.h"

#include "modules/fb2/ComError.h"
#include "modules/fb2/XmlUtils.h"

#include <fstream>

namespace FB2Converter {

using vpxml::DomNode;
using vpxml::NodeType;

namespace {
// Deeper nesting than any real book has. Below it the blocks are no longer walked
// recursively but flattened into this level, so that the stack stays bounded and no text
// is lost.
constexpr int kMaxDepth = 400;
// Each table inside a cell nests the document three elements deeper (table, row, cell).
// Readers refuse documents deeper than 256 elements (libxml2's default limit, which many
// share), so tables nested deeper than this are flattened into the cell that holds them:
// 2 + 3 * 64 levels plus the deepest content of a cell (a picture, about 12) stay below it.
constexpr int kMaxTableNesting = 64;

bool IsBlankText(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool IsText(const DomNode& node)
{
    const NodeType type = node.nodeType();
    return type == NodeType::Text || type == NodeType::CData;
}

// Inline markup without a paragraph style of its own: standing among blocks (in a table
// cell, a subtitle) it joins the text around it in one paragraph instead of vanishing.
bool IsInlineMarkup(const DomNode& node)
{
    if (node.nodeType() != NodeType::Element)
        return false;
    const std::string name = node.nodeName();
    return name == "code" || name == "sub" || name == "sup" || name == "strikethrough" || name == "a" ||
           name == "style";
}
}  // namespace

Document::Document(const std::string& templateFolder, bool keepContentsBlock, bool generateContent)
    : File(templateFolder, PartPath::Document),
      spool_(templateFolder + "/body.spool"),
      keepContentsBlock_(keepContentsBlock),
      footnotes_(templateFolder),
      endnotes_(templateFolder),
      documentRels_(templateFolder),
      theme_(templateFolder),
      settings_(templateFolder),
      webSettings_(templateFolder),
      styles_(templateFolder),
      fontTable_(templateFolder),
      generateContent_(generateContent)
{
    generatedBody_ = El("w:body");
    finished_ = El("w:body");
    if (generateContent_) {
        contents_ = El("w:sdtContent");
        AddTextParagraph("Contents", "TOC", contents_);
        DomNode begin = El("w:p");
        begin.appendChild(FieldCharRun("begin"));
        begin.appendChild(InstructionRun(" TOC \\o \"1-3\" \\h \\z \\u "));
        begin.appendChild(FieldCharRun("separate"));
        contents_.appendChild(begin);
    }
}

bool Document::Read()
{
    if (!File::Read())
        return false;
    for (File* part : std::initializer_list<File*>{&footnotes_, &endnotes_, &documentRels_, &theme_, &settings_,
                                                   &webSettings_, &styles_, &fontTable_}) {
        if (!part->Read())
            return false;
    }
    return true;
}

std::string Document::StyleIdForElement(std::string_view name)
{
    static const std::pair<std::string_view, const char*> kMap[] = {
        {"epigraph", "EpigraphStyle"},   {"title", "Heading1"},
        {"subtitle", "Heading2"},        {"annotation", "AnnotationStyle"},
        {"strong", "StrongStyle"},       {"emphasis", "EmphasisStyle"},
        {"a", "FootnoteReference"},      {"section", "ParagraphStyle"},
        {"body", "ParagraphStyle"},      {"paragraph", "ParagraphStyle"},
        {"v", "PoemLineStyle"},          {"TOC", "TOCHeading"},
        // Quotations keep their text as ordinary paragraphs.
        {"cite", "ParagraphStyle"},
    };
    for (const auto& [context, style] : kMap) {
        if (context == name)
            return style;
    }
    return std::string();
}

bool Document::ConvertBody(const DomNode& element)
{
    ConvertNode(element, "body", generatedBody_, 0);
    SpoolConverted();
    return true;
}

void Document::ConvertChildren(const DomNode& element, const std::string& context, DomNode container, int depth)
{
    DomNode child = element.firstChild();
    while (child) {
        if (!IsText(child) && !IsInlineMarkup(child)) {
            DomNode next = child.nextSibling();
            ConvertNode(child, context, container, depth + 1);
            child = next;
            continue;
        }
        // A run of text and inline markup: one paragraph when it holds markup; plain text
        // pieces stay paragraphs of their own.
        std::vector<DomNode> run;
        bool hasMarkup = false;
        for (; child && (IsText(child) || IsInlineMarkup(child)); child = child.nextSibling()) {
            run.push_back(child);
            hasMarkup = hasMarkup || IsInlineMarkup(child);
        }
        if (hasMarkup) {
            ConvertInlineRun(run, context, container);
        } else {
            for (const DomNode& piece : run)
                ConvertNode(piece, context, container, depth + 1);
        }
    }
}

void Document::ConvertInlineRun(const std::vector<DomNode>& run, const std::string& context, DomNode container)
{
    // Blank text at the ends only indents the file.
    size_t first = 0;
    size_t last = run.size();
    while (first < last && IsText(run[first]) && IsBlankText(run[first].text()))
        ++first;
    while (last > first && IsText(run[last - 1]) && IsBlankText(run[last - 1].text()))
        --last;
    DomNode paragraph = run[first].ownerDocument().createElement("paragraph");
    run[first].parentNode().insertBefore(paragraph, run[first]);
    for (size_t i = first; i < last; ++i)
        paragraph.appendChild(run[i]);
    nothingWritten_ = afterTitle_ = pageEnded_ = false;
    // A context without a paragraph style of its own (an unknown element) keeps the text
    // as an ordinary paragraph.
    ConvertParagraph(StyleIdForElement(context).empty() ? "paragraph" : context, paragraph, container);
}

// Walks a subtree below the nesting limit without recursion: every paragraph, line, picture
// and piece of text in it becomes a block of the container, in document order.
void Document::ConvertFlattened(const DomNode& node, const std::string& context, DomNode container)
{
    const std::string paragraphContext = StyleIdForElement(context).empty() ? "section" : context;
    std::vector<DomNode> pending{node};
    while (!pending.empty()) {
        DomNode current = pending.back();
        pending.pop_back();
        if (IsText(current)) {
            std::string text = current.text();
            if (!IsBlankText(text)) {
                nothingWritten_ = afterTitle_ = pageEnded_ = false;
                AddTextParagraph(text, paragraphContext, container);
            }
            continue;
        }
        if (current.nodeType() != NodeType::Element)
            continue;
        const std::string name = current.nodeName();
        if (name == "p" || name == "text-author" || name == "v" || name == "subtitle" || IsInlineMarkup(current)) {
            nothingWritten_ = afterTitle_ = pageEnded_ = false;
            ConvertParagraph(name == "v" ? "v" : paragraphContext, current, container, false);
        } else if (name == "empty-line") {
            nothingWritten_ = afterTitle_ = pageEnded_ = false;
            AddEmptyLine(container);
        } else if (name == "image") {
            nothingWritten_ = afterTitle_ = pageEnded_ = false;
            container.appendChild(current);
        } else {
            // Containers (sections, poems, stanzas, tables, quotations) give their content.
            for (DomNode child = current.lastChild(); child; child = child.previousSibling())
                pending.push_back(child);
        }
    }
}

void Document::ConvertNode(const DomNode& node, const std::string& context, DomNode container, int depth)
{
    if (depth > kMaxDepth) {
        ConvertFlattened(node, context, container);
        return;
    }
    const NodeType type = node.nodeType();
    if (type == NodeType::Text || type == NodeType::CData) {
        // Indentation between blocks is no paragraph.
        std::string text = node.text();
        if (IsBlankText(text))
            return;
        nothingWritten_ = afterTitle_ = pageEnded_ = false;
        AddTextParagraph(text, context, container);
        return;
    }
    if (type != NodeType::Element)
        return;
    const std::string name = node.nodeName();
    if (name == "p" || name == "text-author") {
        nothingWritten_ = afterTitle_ = pageEnded_ = false;
        ConvertParagraph(context, node, container);
    } else if (name == "empty-line") {
        nothingWritten_ = afterTitle_ = pageEnded_ = false;
        AddEmptyLine(container);
    } else if (name == "table") {
        nothingWritten_ = afterTitle_ = pageEnded_ = false;
        if (tableNesting_ >= kMaxTableNesting) {
            ConvertFlattened(node, context, container);
            return;
        }
        ++tableNesting_;
        try {
            ConvertTable(node, container, depth);
        } catch (...) {
            --tableNesting_;
            throw;
        }
        --tableNesting_;
    } else if (name == "poem") {
        nothingWritten_ = afterTitle_ = pageEnded_ = false;
        ConvertPoem(node, container, depth);
    } else if (name == "image") {
        nothingWritten_ = afterTitle_ = false;
        // The cover ends a section of its own: what follows starts on a new page.
        pageEnded_ = node.getAttribute("QELCover") == "true";
        container.appendChild(node);
    } else if (name == "section") {
        // The id is the target of the book's links (its notes above all), with or without a
        // table of contents.
        std::string id = GetAttributeByLocalName(node, "id");
        if (!id.empty())
            ConvertSectionWithId(node, id, container, depth);
        else
            ConvertChildren(node, "section", container, depth);
    } else if (name == "title") {
        // A page that has just begun (after the cover or the table of contents) needs no break:
        // a second one would leave a blank page.
        if (!nothingWritten_ && firstBody && !afterTitle_ && !pageEnded_)
            AddPageBreakParagraph(container);
        titleBookmarkPending_ = true;
        ConvertChildren(node, "title", container, depth);
        firstTitleOfBlock = false;
        afterTitle_ = true;
        pageEnded_ = false;
    } else if (name == "subtitle") {
        titleBookmarkPending_ = true;
        ConvertChildren(node, "subtitle", container, depth);
    } else {
        ConvertChildren(node, name, container, depth);
    }
}

void Document::ConvertParagraph(const std::string& context, const DomNode& element, DomNode container, bool mayBeListed)
{
    const std::string style = StyleIdForElement(context);
    if (style.empty())
        return;
    DomNode p = El("w:p");
    DomNode pPr = p.appendChild(El("w:pPr"));
    pPr.appendChild(NewElement(doc_, "w:pStyle", "w:val", style));
    DomNode source = element;
    source.setAttribute("xml:space", "preserve");

    if (mayBeListed && (context == "title" || context == "subtitle") && generateContent_ && titleBookmarkPending_) {
        titleBookmarkPending_ = false;
        const std::string level = context == "title" && firstTitleOfBlock ? "title" : "subtitle";
        const std::string name = AddTocEntry(level, element);
        const std::string id = std::to_string(bookmarkCounter_);
        p.appendChild(Bookmark("w:bookmarkStart", id, name));
        p.appendChild(Bookmark("w:bookmarkEnd", id));
        ++bookmarkCounter_;
    }
    for (const DomNode& child : element.childNodes()) {
        for (const DomNode& piece : ConvertInline(child))
            p.appendChild(piece);
    }
    container.appendChild(p);
}

DomNode Document::Bookmark(const char* name, const std::string& id, const std::string& bookmarkName)
{
    DomNode mark = NewElement(doc_, name, "w:id", id);
    if (!bookmarkName.empty())
        mark.setAttribute("w:name", bookmarkName);
    return mark;
}

void Document::AddTextParagraph(const std::string& text, const std::string& context, DomNode container)
{
    DomNode paragraph = El("paragraph");
    paragraph.appendChild(doc_.createTextNode(text));
    ConvertParagraph(context, paragraph, container);
    doc_.release(paragraph);
}

void Document::AddEmptyLine(DomNode container)
{
    DomNode p = El("w:p");
    p.appendChild(El("w:pPr")).appendChild(NewElement(doc_, "w:spacing", "w:after", "0"));
    container.appendChild(p);
}

void Document::AddPageBreakParagraph(DomNode container)
{
    DomNode p = El("w:p");
    p.appendChild(PageBreakRun());
    container.appendChild(p);
}

void Document::ConvertSectionWithId(const DomNode& section, const std::string& id, DomNode container, int depth)
{
    DomNode block = El("block");
    ConvertChildren(section, "section", block, depth);
    const std::string number = std::to_string(bookmarkCounter_++);
    DomNode start = Bookmark("w:bookmarkStart", number, id);
    DomNode end = Bookmark("w:bookmarkEnd", number);
    DomNode firstParagraph;
    for (DomNode child = block.firstChild(); child; child = child.nextSibling()) {
        if (child.nodeName() == "w:p") {
            firstParagraph = child;
            break;
        }
    }
    if (firstParagraph) {
        firstParagraph.appendChild(start);
        firstParagraph.appendChild(end);
    } else {
        // A section of only pictures or tables: the bookmark stands before its content, so
        // that links to it still have a target.
        DomNode first = block.firstChild();
        block.insertBefore(start, first);
        block.insertBefore(end, first);
    }
    for (const DomNode& child : block.childNodes())
        container.appendChild(child);
    doc_.release(block);
}

void Document::ConvertPoem(const DomNode& poem, DomNode container, int depth)
{
    for (const DomNode& child : poem.childNodes()) {
        if (child.nodeType() != NodeType::Element)
            continue;
        const std::string name = child.nodeName();
        if (name == "stanza") {
            ConvertStanza(child, container);
            AddEmptyLine(container);
        } else if (name == "title" || name == "epigraph") {
            // The poem's own heading and epigraph keep their paragraphs (never listed in the
            // table of contents).
            for (const DomNode& p : child.childNodes()) {
                if (p.nodeType() == NodeType::Element && (p.nodeName() == "p" || p.nodeName() == "text-author"))
                    ConvertParagraph(name, p, container, false);
                else if (p.nodeType() == NodeType::Element && p.nodeName() == "poem")
                    ConvertNode(p, name, container, depth + 1);
            }
        } else if (name == "text-author" || name == "date") {
            ConvertParagraph("epigraph", child, container, false);
        } else {
            ConvertParagraph(name, child, container);
        }
    }
}

void Document::ConvertStanza(const DomNode& stanza, DomNode container)
{
    // Stanzas may nest without end: walked with a stack of the next child on each level,
    // and each nested stanza followed by an empty line.
    std::vector<DomNode> next{stanza.firstChild()};
    while (!next.empty()) {
        DomNode child = next.back();
        if (!child) {
            next.pop_back();
            if (!next.empty())
                AddEmptyLine(container);
            continue;
        }
        next.back() = child.nextSibling();
        if (child.nodeType() != NodeType::Element)
            continue;
        const std::string name = child.nodeName();
        if (name == "stanza")
            next.push_back(child.firstChild());
        else
            ConvertParagraph(name, child, container, false);
    }
}

void Document::ConvertTable(const DomNode& table, DomNode container, int depth)
{
    DomNode tbl = El("w:tbl");
    DomNode tblPr = tbl.appendChild(El("w:tblPr"));
    tblPr.appendChild(NewElement(doc_, "w:tblStyle", "w:val", "TableGrid"));
    DomNode tblW = tblPr.appendChild(NewElement(doc_, "w:tblW", "w:w", "0"));
    tblW.setAttribute("w:type", "auto");
    tblPr.appendChild(NewElement(doc_, "w:tblLook", "w:val", "04A0"));
    tbl.appendChild(El("w:tblGrid"));
    for (const DomNode& row : table.childNodes()) {
        if (row.nodeType() != NodeType::Element)
            continue;
        DomNode tr = El("w:tr");
        for (const DomNode& cell : row.childNodes()) {
            if (cell.nodeType() != NodeType::Element)
                continue;
            DomNode tc = El("w:tc");
            DomNode tcW = tc.appendChild(El("w:tcPr")).appendChild(NewElement(doc_, "w:tcW", "w:w", "0"));
            tcW.setAttribute("w:type", "auto");
            ConvertChildren(cell, "body", tc, depth + 1);
            tr.appendChild(tc);
        }
        tbl.appendChild(tr);
    }
    container.appendChild(tbl);
}

bool Document::ConvertAnnotationBlock(const DomNode& annotation)
{
    AddTextParagraph("Annotation", "title", generatedBody_);
    pageEnded_ = false;
    for (const DomNode& child : annotation.childNodes()) {
        if (child.nodeType() == NodeType::Element && child.nodeName() == "p")
            ConvertParagraph("annotation", child, generatedBody_);
    }
    SpoolConverted();
    return true;
}

namespace {
// A comment that stands for the converted blocks in the serialised skeleton while
// document.xml is written.
const char* const kBodyMarker = "converted body";
// The skeleton's declaration.
const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Whether a block holds a picture placeholder or is the contents placeholder: those are
// finished only when every binary is stored and every title listed.
bool WaitsForFinalPass(const DomNode& block)
{
    if (block.nodeName() == "content")
        return true;
    std::vector<DomNode> pending{block};
    while (!pending.empty()) {
        DomNode node = pending.back();
        pending.pop_back();
        if (node.nodeName() == "image")
            return true;
        for (DomNode child = node.firstChild(); child; child = child.nextSibling()) {
            if (child.nodeType() == NodeType::Element)
                pending.push_back(child);
        }
    }
    return false;
}
}  // namespace

void Document::ReleaseDetached(DomNode node)
{
    if (!node.parentNode())
        doc_.release(node);
}

std::string Document::TakeFinished()
{
    std::string text;
    while (DomNode block = finished_.firstChild()) {
        finished_.removeChild(block);
        text += block.xml();
        doc_.release(block);
    }
    return text;
}

void Document::SpoolConverted()
{
    while (DomNode block = generatedBody_.firstChild()) {
        generatedBody_.removeChild(block);
        if (WaitsForFinalPass(block)) {
            deferred_.emplace_back(spool_.size(), block);
            continue;
        }
        FinishBlock(block, finished_, std::string());
        ReleaseDetached(block);  // a rebuilt table leaves its first form behind
        spool_.Append(TakeFinished());
    }
}

bool Document::Write(const std::string& destinationFolder)
{
    DomNode wordDocument = Required(doc_.selectSingleNode("w:document"), "w:document");
    DomNode body = Required(wordDocument.selectSingleNode("w:body"), "w:body");
    DomNode sectPr = Required(body.selectSingleNode("w:sectPr"), "w:sectPr");
    SpoolConverted();
    writtenMedia_.clear();

    // The skeleton is written around the converted blocks, which stand in front of its
    // section properties.
    DomNode marker = body.insertBefore(doc_.createComment(kBodyMarker), sectPr);
    const std::string markerText = marker.xml();
    const std::string skeleton = doc_.xml();
    body.removeChild(marker);
    doc_.release(marker);
    const size_t at = skeleton.find(markerText);
    if (at == std::string::npos)
        throw ComError(E_FAIL, "cannot place the converted body");
    const std::string path = destinationFolder + partPath_;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << kDeclaration;
    out.write(skeleton.data(), static_cast<std::streamsize>(at));
    uint64_t copied = 0;
    for (auto& [offset, block] : deferred_) {
        spool_.CopyTo(out, copied, offset);
        copied = offset;
        FinishBlock(block, finished_, destinationFolder);
        ReleaseDetached(block);
        block = DomNode();
        out << TakeFinished();
    }
    spool_.CopyTo(out, copied, spool_.size());
    out << skeleton.substr(at + markerText.size());
    out.close();
    deferred_.clear();
    spool_.Clear();
    if (!out)
        throw ComError(E_FAIL, "cannot write " + path);

    for (File* part : std::initializer_list<File*>{&footnotes_, &endnotes_, &documentRels_, &styles_, &theme_,
                                                   &settings_, &webSettings_, &fontTable_}) {
        if (!part->Write(destinationFolder))
            return false;
    }
    return true;
}

void Document::FinishBlock(const DomNode& block, DomNode target, const std::string& destinationFolder)
{
    const std::string name = block.nodeName();
    if (name == "image") {
        DomNode paragraph = BuildDrawing(block, true, destinationFolder);
        if (paragraph)
            target.appendChild(paragraph);
        return;
    }
    if (name == "w:tbl" || name == "w:tr" || name == "w:tc") {
        DomNode rebuilt = El(name);
        for (const DomNode& child : block.childNodes())
            FinishBlock(child, rebuilt, destinationFolder);
        // Every cell ends with a paragraph, as word processors require.
        if (name == "w:tc" && rebuilt.lastChild().nodeName() != "w:p")
            rebuilt.appendChild(El("w:p"));
        target.appendChild(rebuilt);
        return;
    }
    if (name == "content") {
        if (generateContent_ && keepContentsBlock_)
            ExpandContentPlaceholder(target, block.getAttribute("onNewPage") != "true");
        return;
    }
    // Pictures stand in the paragraph or, inside a link, in the link.
    auto replacePictures = [&](DomNode parent, auto& self) -> void {
        for (const DomNode& child : parent.childNodes()) {
            if (child.nodeName() == "w:hyperlink") {
                self(child, self);
                continue;
            }
            if (child.nodeName() != "image")
                continue;
            DomNode run = BuildDrawing(child, false, destinationFolder);
            if (run)
                parent.replaceChild(run, child);
            else
                parent.removeChild(child);  // no raw FB2 markup in the output
        }
    };
    replacePictures(block, replacePictures);
    target.appendChild(block);
}

}  // namespace FB2Converter
