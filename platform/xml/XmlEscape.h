// Escaping for XML and HTML written by concatenation: every value goes through one of these,
// so that no text (a file name, a title) can change the structure around it.
#pragma once

#include <string>
#include <string_view>

namespace vpxml {

// & < > " ' as entities (&apos; for the apostrophe).
std::string EscapeText(std::string_view text);
// For attribute values that must come back byte for byte (file names): the five characters,
// and every control character as a character reference ("&#10;"), since a reader turns tab,
// line feed and carriage return in a value into blanks. References to the control characters
// other than those three are not XML 1.0; only readers that know this form (the converter's
// job reader) take them back. A byte that is no UTF-8 (a file name may hold any byte but '/' and
// NUL) is written as a reference to U+DC00 + the byte, a lone surrogate that stands for nothing
// else; the same reader takes it back as the byte.
std::string EscapeAttribute(std::string_view text);
// The same five characters for HTML pages, with the apostrophe as &#39; (older readers know no &apos;).
std::string EscapeHtmlText(std::string_view text);
// Markup written by hand with an '&' that starts no entity (a font name "A&B"): such an '&'
// becomes "&amp;", so that it reads as itself.
std::string EscapeBareAmpersands(std::string_view text);

}  // namespace vpxml
