// String helpers for the texts the program shows and sends: placeholders in translated
// messages, mail-link escaping, quoting, number texts, and fitting a text into a pixel width.
// Texts are UTF-8; "characters" are code points, so a text is never cut inside one.
#pragma once

#include "platform/vcl/StringList.h"

#include <cstdint>
#include <string>

class TCanvas;

namespace QELUTILS {

// Replaces every "%1" by `first`, then every "%2" by `second`, then every "%3" by `third`, each
// pass over the result of the one before ("%4" and beyond stay).
std::string FormatString(const std::string& text, const std::string& first, const std::string& second = "",
                         const std::string& third = "");
// Every blank becomes "%20", then every line feed "%0d%0a"; nothing else changes.
std::string ConvertToInternetSafe(const std::string& text);
// The text in double quotes (inner quotes doubled), after removing quotes around it as a whole.
std::string MakeQuotedString(const std::string& text);
// The part after the last line feed, not looking at the last character itself.
std::string LastString(const std::string& text);
// The number with leading zeros for width 2 or 3, then the suffix; "" for 0 with width -1.
std::string LongToString(long number, int width, const std::string& suffix);
// The number padded with zeros to `length` characters (the zeros go after a minus sign).
std::string LongToStr(long number, int length);
// The value of a decimal number written with "." or "," (optional sign); 0 for anything else.
double StringToDouble(const std::string& text);

// The text when it fits `width` pixels on the canvas's current font, else its longest prefix
// with "..." that fits, else the first character with "..", with ".", or alone; "" on error.
std::string ClipString(const std::string& text, TCanvas* canvas, long width);
// Appends the text wrapped at blanks (inside a word when a word alone is too wide) into lines
// of at most `width` pixels; with `maxLines` above 0 at most that many lines are appended, the
// last one shortened as above. Nothing without a list or a canvas.
void ClipString(TStrings* list, const std::string& text, TCanvas* canvas, long width, long maxLines);
// The number of lines the text needs when cut at any character (at most `maxLines` when above
// 0); 1 when it fits or the width is below that of "W".
int ClipString(const std::string& text, TCanvas* canvas, long width, long maxLines);

}  // namespace QELUTILS
