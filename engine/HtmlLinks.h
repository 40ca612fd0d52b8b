// Links found in the text of a page or of its style rules by one pass over the text, however
// long a link is or however the text is broken.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextSpan {
    size_t offset = 0;
    size_t length = 0;
};

// The values of the src="..." and background="..." attributes of a page written by a program
// (LibreOffice, pdftohtml): each value as it stands between its double quotes. A name is found in
// any case, and only as a word of its own (not "data-src").
std::vector<TextSpan> PictureAttributeValues(std::string_view html);
// The text an attribute value stands for: its character references (&amp;, &#38;) read.
std::string AttributeText(std::string_view value);

// The style rules `css` with each url(...) in them passed through `replace`, which gets the link
// as written between the parentheses (without its quotes) and answers the link to put instead
// (holding no quote), or nothing to put "none" in its place. Every url( counts, wherever it stands
// (in a comment, in a string): one that was not meant as a link only loses its text. A url( that
// never closes is "none" to the end.
std::string ReplaceCssUrls(std::string_view css,
                           const std::function<std::optional<std::string>(std::string_view link)>& replace);

}  // namespace engine
