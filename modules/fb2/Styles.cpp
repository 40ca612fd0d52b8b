/*
 * Builds the converter's styles under an element outside the loaded style sheet, then moves them
 * to the end of its root and saves. Write needs a successful Read first, since the root must
 * exist. It builds the styles anew on each call, so one object is written once.
 */
#include "modules/fb2/Styles.h"

#include "modules/fb2/XmlUtils.h"

namespace FB2Converter {

Styles::Styles(const std::string& templateFolder) : File(templateFolder, PartPath::Styles)
{
    holder_ = NewElement(doc_, "w:styles");
}

void Styles::AddConverterStyles()
{
    // The id doubles as the style's name. The returned node is a handle on the one in the holder,
    // so children can still be added to it.
    auto style = [this](const char* type, const char* id) {
        vpxml::DomNode s = NewElement(doc_, "w:style");
        s.setAttribute("w:type", type);
        s.setAttribute("w:styleId", id);
        s.appendChild(NewElement(doc_, "w:name", "w:val", id));
        holder_.appendChild(s);
        return s;
    };
    // Returns the new element, so calls nest: the inner one makes w:pPr, the outer one puts w:jc
    // inside it. Each call makes another element, so a w:pPr with two children is kept in pPr.
    auto child = [this](vpxml::DomNode parent, const char* name) {
        return parent.appendChild(NewElement(doc_, name));
    };

    vpxml::DomNode epigraph = style("paragraph", "EpigraphStyle");
    vpxml::DomNode pPr = child(epigraph, "w:pPr");
    // Indents are in twentieths of a point: 4200 is 210 points.
    child(pPr, "w:ind").setAttribute("w:left", "4200");
    child(pPr, "w:jc").setAttribute("w:val", "right");
    child(child(epigraph, "w:rPr"), "w:i");

    vpxml::DomNode strong = style("paragraph", "StrongStyle");
    child(child(strong, "w:pPr"), "w:jc").setAttribute("w:val", "center");
    child(child(strong, "w:rPr"), "w:b");

    // A character style applies to runs within a paragraph, so it has run properties alone.
    vpxml::DomNode emphasis = style("character", "EmphasisStyle");
    child(child(emphasis, "w:rPr"), "w:i");

    vpxml::DomNode poem = style("paragraph", "PoemLineStyle");
    pPr = child(poem, "w:pPr");
    child(pPr, "w:ind").setAttribute("w:left", "3500");
    vpxml::DomNode spacing = child(pPr, "w:spacing");
    spacing.setAttribute("w:after", "0");
    // With the rule "auto" the unit is 1/240 of a line, so 240 is single spacing.
    spacing.setAttribute("w:line", "240");
    spacing.setAttribute("w:lineRule", "auto");

    vpxml::DomNode paragraph = style("paragraph", "ParagraphStyle");
    pPr = child(paragraph, "w:pPr");
    child(pPr, "w:ind").setAttribute("w:firstLine", "500");
    child(pPr, "w:jc").setAttribute("w:val", "both");
}

bool Styles::Write(const std::string& destinationFolder)
{
    AddConverterStyles();
    vpxml::DomNode root = Required(doc_.selectSingleNode("w:styles"), "w:styles");
    for (const vpxml::DomNode& style : holder_.childNodes()) {
        if (style.nodeName() == "w:style")
            root.appendChild(style);
    }
    return Save(destinationFolder);
}

}  // namespace FB2Converter
