/*
 * Builds small FB2 books with pictures, runs the import on them and opens what it produced. A
 * picture's Base64 text and a description are pasted into Book, Convert writes the result to a
 * scratch folder and imports it into "out" beside it, and Converted loads single parts of that
 * folder for XPath selections. RunText and ParagraphStyles then reduce a part to plain strings
 * that a test can compare. The state lies on disk, in a folder chosen by name, so two tests that
 * use one name delete each other's files.
 */
#include "Fb2TestSupport.h"

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace fb2test {

fs::path ScratchDir(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    fs::path dir = fs::path(tmp ? tmp : "/tmp") / "fb2tests" / name;
    // Removing first keeps files of an earlier run from passing for new output. A missing folder
    // is no error, and links inside it are deleted without touching their targets.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    // Making the parents lets a test set up a path such as out/FB2/keep.txt in one call. The
    // stream closes on return, so the import sees the whole file.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string and no error, so callers that must tell
    // the two apart check for existence themselves.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Book(const std::string& description, const std::string& bodies, const std::string& binaries)
{
    // The arguments are pasted in unescaped and have to be well-formed XML. The prefix l bound
    // here is the one that the books use in l:href.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
           "xmlns:l=\"http://www.w3.org/1999/xlink\">" +
           description + bodies + binaries + "</FictionBook>";
}

std::string TitleInfo(const std::string& inner) { return "<description><title-info>" + inner + "</title-info></description>"; }

std::string Base64(const std::string& bytes)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Adding to i avoids size() - 2, which would wrap round to a huge number for an empty or
    // one-byte input.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts stop a negative char from spreading its sign over the higher bits. "Man" gives
        // 0x4D616E, which splits into 19, 22, 5 and 46, that is "TWFu".
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6)
            out += alphabet[(v >> s) & 63];
        // Breaks the line after 76 characters. With the newline a line takes 77 places, so the
        // next break falls at 153, where the remainder is 76 again.
        if (out.size() % 77 == 76)
            out += '\n';
    }
    // One byte left fills two characters, its last four bits being zero: "M" becomes "TQ==". Two
    // bytes left fill three: "Ma" becomes "TWE=". For a multiple of three, i equals the size and
    // neither branch runs.
    if (i + 1 == bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string JpegBase64(int width, int height)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler has to be in place before the compressor is created. The standard one ends
    // the whole process on an error, for instance for a width of 0.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // A null buffer with size 0 makes libjpeg allocate the memory itself with malloc; the caller
    // then has to release it with free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // The defaults depend on the colour space, so they are set after it.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width), 128);
    // jpeg_write_scanlines advances next_scanline, which ends the loop after height rows. The same
    // grey row serves for each of them.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // Buffer and size are final once jpeg_finish_compress has run, and the bytes are copied before
    // the buffer is freed.
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return Base64(bytes);
}

std::string GifBase64(int width, int height)
{
    // Header, a one-entry palette, one 1x1 image: enough for every reader of the size.
    std::string bytes = "GIF89a";
    // Sizes are two bytes, low byte first: 300 is written as 0x2C, 0x01. Values above 65535 do not
    // fit.
    bytes += static_cast<char>(width & 0xFF);
    bytes += static_cast<char>(width >> 8);
    bytes += static_cast<char>(height & 0xFF);
    bytes += static_cast<char>(height >> 8);
    // The explicit lengths are needed because the data contains zero bytes, at which a plain C
    // string would end.
    bytes += std::string("\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00", 9);
    bytes += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B", 16);
    return Base64(bytes);
}

vpxml::DomDocument Converted::part(const std::string& relative) const
{
    vpxml::DomDocument doc;
    doc.load((folder / relative).string());
    // XPath matches by namespace, so the tests use these prefixes whatever the part itself
    // declares. A selection with a prefix that is not listed here needs it added.
    doc.setSelectionNamespaces(
        "xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main' "
        "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships' "
        "xmlns:wp='http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing' "
        "xmlns:a='http://schemas.openxmlformats.org/drawingml/2006/main' "
        "xmlns:pic='http://schemas.openxmlformats.org/drawingml/2006/picture' "
        "xmlns:rel='http://schemas.openxmlformats.org/package/2006/relationships' "
        "xmlns:ct='http://schemas.openxmlformats.org/package/2006/content-types'");
    return doc;
}

vpxml::DomDocument Converted::document() const { return part("word/document.xml"); }

Converted Convert(const std::string& name, const std::string& book, bool generateContent)
{
    fs::path dir = ScratchDir(name);
    WriteFile(dir / "book.fb2", book);
    Converted converted;
    // The folder is left for the import to create. The book lies beside it and not in it, so a
    // test can list "out" and find just what the import wrote.
    converted.folder = dir / "out";
    converted.result = FB2Converter::ImportFictionBook((dir / "book.fb2").string(), converted.folder.string(),
                                                       generateContent ? kGenerateContentOn : "");
    return converted;
}

std::string RunText(const vpxml::DomNode& node)
{
    // Pieces are joined without a separator, so the paragraphs "a" and "b" give "ab". The node has
    // to come from a document that has the prefix w bound, as part() does.
    std::string text;
    for (const vpxml::DomNode& t : node.selectNodes(".//w:t"))
        text += t.text();
    return text;
}

std::vector<std::string> ParagraphStyles(const vpxml::DomDocument& document)
{
    std::vector<std::string> styles;
    // Selects direct children of the body; paragraphs inside tables or content controls are not in
    // the list.
    for (const vpxml::DomNode& p : document.selectNodes("/w:document/w:body/w:p")) {
        vpxml::DomNode style = p.selectSingleNode("w:pPr/w:pStyle/@w:val");
        // The empty entry keeps the list in step with the paragraphs, so an index in one is an
        // index in the other.
        styles.push_back(style ? style.text() : "");
    }
    return styles;
}

}  // namespace fb2test
