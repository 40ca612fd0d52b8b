/*
 * Reads a page into a libxml2 HTML tree, lets callers walk and change it, and writes it back as
 * text. The page owns the tree; the walk hands out element handles that own nothing and point
 * straight into it, so an edit through a handle shows in the next Html. A handle lasts only as
 * long as its node: a new Parse, or SetText on an enclosing element, frees it.
 */
#include "platform/xml/HtmlPage.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

#include <climits>
#include <mutex>

namespace vpxml {
namespace {

// The pointer holds only while the string lives unchanged. A string_view need not end in a NUL, so
// callers copy it into a string first.
const xmlChar* X(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

// Takes over a buffer libxml2 allocated: copies it, then releases it with xmlFree. Null gives "".
std::string Own(xmlChar* text)
{
    std::string result = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return result;
}

// Script and style text is written as it stands: no end tag may hide in it.
bool HoldsRawText(xmlNode* node)
{
    return xmlStrcasecmp(node->name, BAD_CAST "style") == 0 || xmlStrcasecmp(node->name, BAD_CAST "script") == 0;
}

void RemoveChildren(xmlNode* node)
{
    while (xmlNode* child = node->children) {
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
}

}  // namespace

std::string HtmlElement::Name() const { return reinterpret_cast<const char*>(node_->name); }

std::vector<std::pair<std::string, std::string>> HtmlElement::Attributes() const
{
    std::vector<std::pair<std::string, std::string>> result;
    for (xmlAttr* attribute = node_->properties; attribute; attribute = attribute->next)
        result.emplace_back(reinterpret_cast<const char*>(attribute->name),
                            Own(xmlNodeGetContent(reinterpret_cast<xmlNode*>(attribute))));
    return result;
}

std::optional<std::string> HtmlElement::Attribute(std::string_view name) const
{
    const std::string key(name);
    xmlAttr* attribute = xmlHasProp(node_, X(key));
    if (!attribute) return std::nullopt;
    return Own(xmlNodeGetContent(reinterpret_cast<xmlNode*>(attribute)));
}

void HtmlElement::SetAttribute(std::string_view name, std::string_view value)
{
    RemoveAttribute(name);
    const std::string key(name), text(value);
    xmlSetProp(node_, X(key), X(text));  // kept as text: the serialiser escapes it
}

void HtmlElement::RemoveAttribute(std::string_view name)
{
    const std::string key(name);
    while (xmlAttr* attribute = xmlHasProp(node_, X(key))) xmlRemoveProp(attribute);
}

std::string HtmlElement::Text() const { return Own(xmlNodeGetContent(node_)); }

void HtmlElement::SetText(std::string_view text)
{
    RemoveChildren(node_);
    std::string content(text);
    // Each "</" grows from two characters to three, so the search resumes behind it: in "a</b" the
    // match at 1 gives "a<\/b" and the search goes on at 4.
    if (HoldsRawText(node_))
        for (size_t at = 0; (at = content.find("</", at)) != std::string::npos; at += 3) content.replace(at, 2, "<\\/");
    xmlAddChild(node_, xmlNewDocTextLen(node_->doc, X(content), static_cast<int>(content.size())));
}

void HtmlElement::BecomeStyle(std::string_view css)
{
    while (node_->properties) xmlRemoveProp(node_->properties);
    // The rename must come before SetText, which breaks end tags only in an element already named
    // style or script.
    xmlNodeSetName(node_, BAD_CAST "style");
    xmlSetProp(node_, BAD_CAST "type", BAD_CAST "text/css");
    SetText(css);
}

struct HtmlPage::Private {
    htmlDocPtr doc = nullptr;
    ~Private()
    {
        if (doc) xmlFreeDoc(doc);
    }
};

HtmlPage::HtmlPage() : d(std::make_unique<Private>()) {}
HtmlPage::~HtmlPage() = default;

bool HtmlPage::Parse(std::string_view text)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
    // The old tree goes first, so a failed parse leaves the page empty instead of holding the
    // previous one.
    if (d->doc) xmlFreeDoc(d->doc);
    d->doc = nullptr;
    if (text.size() > static_cast<size_t>(INT_MAX)) return false;
    // Recovering, as a browser does: a page is read however broken its mark-up.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NODEFDTD;
    d->doc = htmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, options);
    return d->doc != nullptr;
}

void HtmlPage::ForEachElement(const std::function<void(HtmlElement&)>& visit)
{
    if (!d->doc) return;
    xmlNode* node = d->doc->children;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            HtmlElement element(node);
            visit(element);
        }
        // Down first (a visit may have replaced the children, never the element itself), then
        // along, then up and along.
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        // Without a next sibling, climb to an ancestor that has one; reaching the document ends
        // the walk. With b inside p and i after p, the text in b climbs to b, then p, and goes on
        // to i.
        while (node && !node->next) {
            node = node->parent;
            if (node && node->type == XML_HTML_DOCUMENT_NODE) node = nullptr;
        }
        if (node) node = node->next;
    }
}

void HtmlPage::RemoveComments()
{
    if (!d->doc) return;
    xmlNode* node = d->doc->children;
    while (node) {
        // The successor is found before a comment is freed, since its links die with it: first
        // child, else next sibling, else the next sibling of the nearest ancestor having one.
        xmlNode* next = node->children && node->type != XML_COMMENT_NODE ? node->children : nullptr;
        for (xmlNode* at = node; !next && at && at != reinterpret_cast<xmlNode*>(d->doc); at = at->parent) next = at->next;
        if (node->type == XML_COMMENT_NODE) {
            xmlUnlinkNode(node);
            xmlFreeNode(node);
        }
        node = next;
    }
}

std::string HtmlPage::Html() const
{
    if (!d->doc) return {};
    // The dump takes its output encoding from the meta element, so this comes first. It can change
    // the held tree, although the method is const.
    htmlSetMetaEncoding(d->doc, BAD_CAST "UTF-8");
    xmlChar* text = nullptr;
    int size = 0;
    htmlDocDumpMemoryFormat(d->doc, &text, &size, 0);
    std::string result(reinterpret_cast<const char*>(text), text ? static_cast<size_t>(size) : 0);
    xmlFree(text);
    return result;
}

}  // namespace vpxml
