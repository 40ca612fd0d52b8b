// Whether a markup file is whole: read through to its end as a stream, nothing of it kept, so
// that the check costs time in proportion to the file and little memory. A file cut short fails.
#pragma once

#include <string>

namespace vpxml {

// What keeps a markup file from being whole; the caller words it.
enum class MarkupFault {
    None,
    Unreadable,  // the file cannot be read
    Malformed,   // not well-formed XML
    Unclosed,    // a page without the end tag of its root element
};

// XML well-formed to its end. A malformed file's first error in the parser's own words goes to
// `parserWords` (empty when it gave none).
MarkupFault XmlFault(const std::string& path, std::string* parserWords);

// An HTML page that reaches the end tag of its root element. HTML parsers close what is left
// open at the end of a page, so only that explicit end tag tells a whole page from one cut short.
MarkupFault HtmlFault(const std::string& path);

}  // namespace vpxml
