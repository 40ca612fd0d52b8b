// Runs, links and inline picture placeholders inside a paragraph.
#include "modules/fb2/Document.h"

#include "modules/fb2/XmlUtils.h"

namespace FB2Converter {
namespace {
// Deeper inline nesting than any real book has: below it an element's text goes in whole, with
// the formatting gathered so far, so that the stack stays bounded and no text is lost.
constexpr int kMaxInlineDepth = 200;
}  // namespace

using vpxml::DomNode;
using vpxml::NodeType;

DomNode Document::MakeTextElement(const std::string& text)
{
    DomNode t = NewElement(doc_, "w:t", "xml:space", "preserve");
    t.appendChild(doc_.createTextNode(text));
    return t;
}

std::vector<DomNode> Document::ConvertInline(const DomNode& node)
{
    std::vector<DomNode> pieces;
    AppendInline(node, RunFormat{}, pieces);
    return pieces;
}

DomNode Document::FormattedRun(const std::string& text, const RunFormat& format)
{
    DomNode r = El("w:r");
    // The run's character style: a link looks like a link whatever it sits in; otherwise the
    // innermost styled element's style. Emphasis that does not give the style stays italic.
    std::string style = format.link ? "Hyperlink" : format.style;
    if (style.empty() && format.emphasis)
        style = "EmphasisStyle";
    const bool italic = format.emphasis && style != "EmphasisStyle";
    if (!style.empty() || format.bold || italic || format.strike || !format.vertAlign.empty()) {
        // Properties in the order the schema gives them.
        DomNode rPr = r.appendChild(El("w:rPr"));
        if (!style.empty())
            rPr.appendChild(NewElement(doc_, "w:rStyle", "w:val", style));
        if (format.bold)
            rPr.appendChild(El("w:b"));
        if (italic)
            rPr.appendChild(El("w:i"));
        if (format.strike)
            rPr.appendChild(El("w:strike"));
        if (!format.vertAlign.empty())
            rPr.appendChild(NewElement(doc_, "w:vertAlign", "w:val", format.vertAlign));
    }
    r.appendChild(MakeTextElement(text));
    return r;
}

// Inline elements nest: each adds its formatting to what the elements around it gave, down to
// the text, which becomes runs carrying all of it.
void Document::AppendInline(const DomNode& node, RunFormat format, std::vector<DomNode>& out)
{
    const NodeType type = node.nodeType();
    if (type == NodeType::Text || type == NodeType::CData) {
        const std::string text = node.text();
        if (!text.empty())
            out.push_back(FormattedRun(text, format));
        return;
    }
    if (type != NodeType::Element)
        return;
    const std::string name = node.nodeName();
    if (name == "image") {
        out.push_back(node);
        return;
    }
    if (name == "title" || name == "subtitle")
        return;
    if (++format.depth > kMaxInlineDepth) {
        if (const std::string text = node.text(); !text.empty())
            out.push_back(FormattedRun(text, format));
        return;
    }
    if (name == "strong")
        format.bold = true;
    else if (name == "sup")
        format.vertAlign = "superscript";
    else if (name == "sub")
        format.vertAlign = "subscript";
    else if (name == "strikethrough")
        format.strike = true;
    else if (name == "emphasis")
        format.emphasis = true;
    else if (name == "a") {
        const std::string href = GetAttributeByLocalName(node, "href");
        format.link = true;
        // A link inside a link, or one without a target, gives its text only.
        if (!format.insideLink && !href.empty()) {
            format.insideLink = true;
            DomNode link = El("w:hyperlink");
            if (href[0] == '#')
                link.setAttribute("w:anchor", href.substr(1));
            else
                link.setAttribute("r:id", documentRels_.AddHyperlinkRelationship(href));
            link.setAttribute("w:history", "1");
            std::vector<DomNode> inside;
            for (const DomNode& child : node.childNodes())
                AppendInline(child, format, inside);
            for (const DomNode& piece : inside)
                link.appendChild(piece);
            out.push_back(link);
            return;
        }
    } else if (const std::string style = StyleIdForElement(name); !style.empty() && name != "cite") {
        format.style = style;
    }
    // code, style, a stray p or an unknown element: its text keeps the formatting around it.
    for (const DomNode& child : node.childNodes())
        AppendInline(child, format, out);
}

}  // namespace FB2Converter
