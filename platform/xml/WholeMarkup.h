// Whether a markup file is whole: read through to its end as a stream, nothing of it kept, so
// that the check costs time in proportion to the file and little memory. A file cut short fails.
#pragma once

#include <string>

namespace vpxml {

// XML well-formed to its end. False with the parser's reason in `why`.
bool IsWholeXml(const std::string& path, std::string* why);

// An HTML page that reaches the end tag of its root element. HTML parsers close what is left
// open at the end of a page, so only that explicit end tag tells a whole page from one cut short.
bool IsWholeHtml(const std::string& path, std::string* why);

}  // namespace vpxml
