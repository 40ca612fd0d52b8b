/*
 * Turns the line ends of a text, in memory or in a file, into CR LF in one pass that copies other
 * characters unit by unit. The file version reads the whole file, converts it and writes only when
 * the result differs, so a second run leaves the file untouched.
 */
#include "engine/convert/TextLineEnds.h"

#include "platform/win/FileContents.h"

namespace engine {

std::string WithCrLfLineEnds(const std::string& text, TextEncoding encoding)
{
    // In UTF-8 and Windows-1252 no byte of another character equals CR or LF; in UTF-16 the
    // line ends are whole 16-bit units.
    const size_t unit = encoding == TextEncoding::Utf16 ? 2 : 1;
    auto at = [&](size_t i) -> char16_t {
        return unit == 1 ? static_cast<unsigned char>(text[i])
                         : static_cast<char16_t>(static_cast<unsigned char>(text[i]) |
                                                 static_cast<unsigned char>(text[i + 1]) << 8);
    };
    // The explicit length keeps the zero bytes; without it the string would end after "\r".
    const std::string crlf = unit == 1 ? std::string("\r\n") : std::string("\r\0\n\0", 4);
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    size_t i = 0;
    for (; i + unit <= text.size(); i += unit) {
        const char16_t c = at(i);
        if (c == u'\r') {
            // A CR LF pair counts as one line end: "a\r\n\nb" gets two, not three. The bound keeps
            // at() inside the text when CR is the last unit.
            if (i + 2 * unit <= text.size() && at(i + unit) == u'\n') i += unit;
            result += crlf;
        } else if (c == u'\n') {
            result += crlf;
        } else {
            result.append(text, i, unit);
        }
    }
    result.append(text, i, std::string::npos);  // an odd last byte of a broken UTF-16 text
    return result;
}

ConversionStatus MakeLineEndsCrLf(const std::string& path, TextEncoding encoding)
{
    std::string text;
    if (!win::ReadFileContents(path, text)) return Failure(kConversionEngineFailed, "the text cannot be read");
    const std::string fixed = WithCrLfLineEnds(text, encoding);
    if (fixed == text) return ConversionStatus::Ok();
    return win::WriteFileContents(path, fixed.data(), fixed.size())
               ? ConversionStatus::Ok()
               : Failure(kConversionWriteFailed, Reason("the text cannot be written: %1", {Because(WriteFailureReason(errno))}));
}

}  // namespace engine
