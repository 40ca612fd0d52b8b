// A web page as libxml2's HTML parser reads it (never from the network), changed element by
// element and written back whole. The page written is the parser's tree in the serialiser's
// regular form (every attribute quoted, every comment closed): whoever reads it sees exactly the
// elements and attributes a walk over it saw, however the original text was laid out.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _xmlNode xmlNode;

namespace vpxml {

// One element of an HtmlPage, during a walk.
class HtmlElement {
public:
    explicit HtmlElement(xmlNode* node) : node_(node) {}

    // Names are in lower case, as the parser gives them.
    std::string Name() const;
    std::vector<std::pair<std::string, std::string>> Attributes() const;
    std::optional<std::string> Attribute(std::string_view name) const;
    void SetAttribute(std::string_view name, std::string_view value);
    void RemoveAttribute(std::string_view name);
    // The text inside (a style element's rules).
    std::string Text() const;
    // Replaces what is inside with `text`. A style or script element's text is written as it
    // stands: an end tag in it is broken ("</" becomes "<\/"), so that it cannot end the element.
    void SetText(std::string_view text);
    // Turns the element into a style element holding `css` (a linked style sheet taken in).
    void BecomeStyle(std::string_view css);

private:
    xmlNode* node_;
};

class HtmlPage {
public:
    HtmlPage();
    ~HtmlPage();
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    // Reads the page's text in the encoding it declares (a byte order mark or a meta element),
    // else as UTF-8. False for a text that holds no page (an empty one).
    bool Parse(std::string_view text);
    // Every element in document order; an element may be changed while it is visited.
    void ForEachElement(const std::function<void(HtmlElement&)>& visit);
    // Takes every comment out: where a comment ends is where readers differ most.
    void RemoveComments();
    // The page as UTF-8, its meta element saying so; empty when nothing was parsed.
    std::string Html() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace vpxml
