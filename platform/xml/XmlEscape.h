// Escaping for XML and HTML written by concatenation: every value goes through one of these,
// so that no text (a file name, a title) can change the structure around it.
#pragma once

#include <string>
#include <string_view>

namespace xml {

// & < > " ' as entities (&apos; for the apostrophe).
std::string EscapeText(std::string_view text);
// The same five characters for HTML pages, with the apostrophe as &#39; (older readers know no &apos;).
std::string EscapeHtmlText(std::string_view text);
// Markup written by hand with an '&' that starts no entity (a font name "A&B"): such an '&'
// becomes "&amp;", so that it reads as itself.
std::string EscapeBareAmpersands(std::string_view text);

}  // namespace xml
