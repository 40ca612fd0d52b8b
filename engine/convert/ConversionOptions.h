// The options of a conversion, as the application writes them inside every Destination:
// <Options><Watermarks>...</Watermarks>[one fragment of the target]</Options>.
#pragma once

#include <optional>
#include <string>

namespace vpxml {
class DomNode;
}

namespace engine {

struct PdfSecurity {
    std::string ownerPassword;
    std::string userPassword;
    // "1" allows, "0" restricts.
    bool allowPrint = true;
    bool allowModify = true;
    bool allowCopy = true;
};

enum class TextEncoding { Utf8 = 0, Utf16 = 1, Ansi = 2 };

struct ConversionOptions {
    // The <Watermarks> element as it came, for ParseWatermarks; empty when none.
    std::string watermarksXml;
    std::optional<PdfSecurity> security;
    int jpegQuality = 100;        // 0..100
    // 0 none, 1 LZW. Options that leave it open get LZW: an uncompressed page of a book is tens
    // of megabytes.
    int tiffCompression = 1;
    TextEncoding textEncoding = TextEncoding::Utf8;
    int docxRendererMode = 2;     // PDF sources to DOCX: 0 per character, 1 by lines, 2 word processing, -1 none
    bool embedFonts = true;       // e-books; the application writes "0" for yes
    bool saveCover = true;
    bool htmlToolbar = true;      // rich HTML: the commands toolbar
};

// Reads an <Options> element (parsed already: a malformed text never gets here).
void ReadConversionOptions(const vpxml::DomNode& element, ConversionOptions* options);

}  // namespace engine
