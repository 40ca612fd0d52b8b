#include "engine/convert/OutputReadBack.h"

#include "engine/CompoundFile.h"
#include "engine/MhtUnpacker.h"
#include "engine/convert/PictureReadBack.h"
#include "platform/xml/WholeMarkup.h"
#include "platform/zip/ZipReader.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace engine {
namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Without repairs: a truncated file, whose cross-reference table is gone, would otherwise be
// rebuilt by scanning and pass.
std::string PdfProblem(const std::string& path)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.setAttemptRecovery(false);
        pdf.processFile(path.c_str());
        if (QPDFPageDocumentHelper(pdf).getAllPages().empty()) return Reason("the PDF has no page");
    } catch (const QPDFExc& error) {
        // A protected PDF whose password we were not given: its structure was read up to there.
        if (error.getErrorCode() == qpdf_e_password) return {};
        return error.what();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

std::string ZipProblem(const std::string& path)
{
    zipfile::ZipReader zip(path);
    std::vector<zipfile::ZipEntryInfo> entries;
    if (!zip.IsOpen() || !zip.List(&entries) || entries.empty()) return Reason("the archive's directory cannot be read");
    for (const zipfile::ZipEntryInfo& entry : entries)
        if (!entry.folder && !zip.Stream(entry, [](const char*, size_t) { return true; }))
            return Reason("the entry %1 is damaged", {entry.name});
    return {};
}

// The parser's own words, where it gave some, say what is malformed.
std::string MarkupProblem(vpxml::MarkupFault fault, const std::string& parserWords)
{
    switch (fault) {
    case vpxml::MarkupFault::None: return {};
    case vpxml::MarkupFault::Unreadable: return Reason("the file cannot be read");
    case vpxml::MarkupFault::Malformed:
        return parserWords.empty() ? Reason("the XML is malformed") : Reason("the XML is malformed: %1", {parserWords});
    case vpxml::MarkupFault::Unclosed: return Reason("the page ends before the end tag of its root element");
    }
    return {};
}

std::string HtmlProblem(const std::string& path) { return MarkupProblem(vpxml::HtmlFault(path), {}); }

std::string XmlProblem(const std::string& path)
{
    std::string words;
    const vpxml::MarkupFault fault = vpxml::XmlFault(path, &words);
    return MarkupProblem(fault, words);
}

// The document's group opens at its first byte and closes last: every group in between closes
// where it opened, escaped braces and the bytes of binary runs (\binN) aside.
std::string RtfProblem(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::streambuf* in = file.rdbuf();
    constexpr int kEnd = std::char_traits<char>::eof();
    char start[5] = {};
    if (!file.read(start, sizeof start) || std::string_view(start, sizeof start) != "{\\rtf")
        return Reason("the RTF does not begin as one");
    uint64_t depth = 1;
    for (int c; (c = in->sbumpc()) != kEnd;) {
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) return {};  // what may follow is no part of the document
        } else if (c == '\\') {
            c = in->sbumpc();
            if (!std::isalpha(c)) continue;  // a control symbol: \{ \} \\ and the like
            std::string word;
            for (; std::isalpha(c); c = in->sbumpc())
                if (word.size() < 32) word += static_cast<char>(c);
            const bool negative = c == '-';
            if (negative) c = in->sbumpc();
            bool numbered = false;
            uint64_t number = 0;
            for (; std::isdigit(c); c = in->sbumpc()) {
                numbered = true;
                number = std::min<uint64_t>(number * 10 + static_cast<uint64_t>(c - '0'), uint64_t{1} << 40);
            }
            // The character after the word ends it; a space is part of the word, anything else
            // is read again.
            if (c != ' ' && c != kEnd) in->sungetc();
            if (word == "bin" && numbered && !negative)
                for (; number > 0; --number)
                    if (in->sbumpc() == kEnd) return Reason("the RTF ends inside binary data");
        }
    }
    return Reason("the RTF ends before its groups close (still open: %1)", {depth});
}

uint16_t Le16(std::string_view bytes, size_t at)
{
    return at + 2 > bytes.size() ? 0
                                 : static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                                         static_cast<unsigned char>(bytes[at + 1]) << 8);
}

uint32_t Le32(std::string_view bytes, size_t at) { return Le16(bytes, at) | uint32_t{Le16(bytes, at + 2)} << 16; }

uint32_t Be32(std::string_view bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | (at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0u);
    return value;
}

uint16_t Be16(std::string_view bytes, size_t at) { return static_cast<uint16_t>(Be32(bytes, at) >> 16); }

// A Word document: its compound file opens, its text stream begins as a Word document's and is
// read whole through its chain of sectors, and every piece of text its piece table names lies in
// that stream.
std::string WordProblem(const std::string& path)
{
    CompoundFile file;
    if (!file.Open(path)) return Reason("the compound file cannot be opened");
    std::string text;
    if (!file.ReadStream("WordDocument", &text)) return Reason("the text stream is not whole");
    if (Le16(text, 0) != 0xA5EC) return Reason("the text stream does not begin as a Word document's");
    const uint16_t flags = Le16(text, 0x0A);
    if (flags & 0x0100) return {};  // encrypted: its tables are read with the password only
    // The header's base (32 bytes), then three arrays, each after its count: 16-bit values,
    // 32-bit values (the text's length among them), and places of the tables.
    const size_t shorts = 32, longs = shorts + 2 + 2 * size_t{Le16(text, shorts)};
    const size_t places = longs + 2 + 4 * size_t{Le16(text, longs)};
    constexpr size_t kTextLength = 3, kPieceTable = 33;
    if (Le16(text, longs) <= kTextLength || Le16(text, places) <= kPieceTable ||
        places + 2 + 8 * size_t{Le16(text, places)} > text.size())
        return Reason("the text stream's header is damaged");
    const uint32_t textLength = Le32(text, longs + 2 + 4 * kTextLength);
    const uint64_t clx = Le32(text, places + 2 + 8 * kPieceTable), clxSize = Le32(text, places + 2 + 8 * kPieceTable + 4);
    std::string table;
    if (!file.ReadStream(flags & 0x0200 ? "1Table" : "0Table", &table)) return Reason("the table stream is not whole");
    if (clx + clxSize > table.size()) return Reason("the piece table lies beyond its stream");
    // Runs of properties (0x01, with a 16-bit size) come first, then the piece table (0x02, with a
    // 32-bit size): n + 1 text positions and n pieces of 8 bytes, each with its place in the stream.
    uint64_t at = clx;
    const uint64_t end = clx + clxSize;
    while (at < end && table[at] == 0x01) at += 3 + uint64_t{Le16(table, at + 1)};
    if (at + 5 > end || table[at] != 0x02) return Reason("the piece table is damaged");
    const uint64_t size = Le32(table, at + 1);
    at += 5;
    if (size < 4 || (size - 4) % 12 != 0 || at + size > end) return Reason("the piece table is damaged");
    const uint64_t pieces = (size - 4) / 12;
    for (uint64_t i = 0; i < pieces; ++i) {
        const uint32_t from = Le32(table, at + 4 * i), to = Le32(table, at + 4 * (i + 1));
        const uint32_t place = Le32(table, at + 4 * (pieces + 1) + 8 * i + 2);
        // Bit 30: one byte a character, from half the place; else two, from the place itself.
        const bool narrow = place & 0x40000000u;
        const uint64_t first = narrow ? (place & 0x3FFFFFFFu) / 2 : place & 0x3FFFFFFFu;
        if (to < from) return Reason("the piece table is damaged");
        if (first + uint64_t{to - from} * (narrow ? 1 : 2) > text.size())
            return Reason("the text stream ends before the text it holds");
    }
    if (Le32(table, at + 4 * pieces) < textLength) return Reason("the piece table holds less than the document's text");
    return {};
}

// A Mobi book (a Palm database): every record its table lists starts inside the file, in order,
// and the text records its first record counts are among them.
std::string MobiProblem(const std::string& path)
{
    std::error_code error;
    const uint64_t fileSize = std::filesystem::file_size(path, error);
    if (error) return Reason("the book cannot be read");
    std::ifstream in(path, std::ios::binary);
    std::string header(78, '\0');
    if (!in.read(header.data(), static_cast<std::streamsize>(header.size()))) return Reason("the book's header is cut short");
    if (header.compare(60, 8, "BOOKMOBI") != 0) return Reason("the book's header is damaged");
    const size_t records = Be16(header, 76);
    std::string list(8 * records, '\0');
    if (records == 0 || !in.read(list.data(), static_cast<std::streamsize>(list.size())))
        return Reason("the book's table of records is cut short");
    uint64_t previous = header.size() + list.size();
    for (size_t r = 0; r < records; ++r) {
        const uint64_t start = Be32(list, 8 * r);
        if (start < previous) return Reason("the book's records are out of order");
        if (start >= fileSize) return Reason("the book ends before its record %1", {r});
        previous = start;
    }
    std::string first(10, '\0');
    in.seekg(static_cast<std::streamoff>(Be32(list, 0)));
    if (!in.read(first.data(), static_cast<std::streamsize>(first.size()))) return Reason("the book's first record is cut short");
    if (Be16(first, 8) >= records) return Reason("the book ends before its last text record");
    return {};
}

// Every text the text filter writes ends with a line end, the last paragraph's too: a text that
// ends elsewhere was cut short. Text in UTF-16 (its byte order mark says so) is whole 16-bit
// units, its last one a line end.
std::string TextProblem(const std::string& path)
{
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    char start[2] = {}, last[2] = {};
    if (error || !in.read(start, std::min<uint64_t>(size, 2))) return Reason("the text cannot be read");
    const bool utf16 = size >= 2 && start[0] == '\xFF' && start[1] == '\xFE';
    in.seekg(static_cast<std::streamoff>(size - std::min<uint64_t>(size, 2)));
    if (!in.read(last, std::min<uint64_t>(size, 2))) return Reason("the text cannot be read");
    if (utf16 && size % 2 != 0) return Reason("the text ends inside a character");
    const bool lineEnd = utf16 ? last[0] == '\n' && last[1] == '\0' : last[size >= 2 ? 1 : 0] == '\n';
    return lineEnd ? std::string() : Reason("the text ends inside a line");
}

}  // namespace

ConversionStatus ReadBackOutput(const std::string& path, const std::string& ext)
{
    static constexpr std::array<std::string_view, 8> kZipKinds = {".epub", ".docx", ".xlsx", ".pptx",
                                                                  ".odt",  ".ods",  ".odp",  ".zip"};

    const std::string kind = Lower(ext);
    std::string problem;
    if (kind == ".pdf") problem = PdfProblem(path);
    else if (std::find(kZipKinds.begin(), kZipKinds.end(), kind) != kZipKinds.end()) problem = ZipProblem(path);
    else if (kind == ".html" || kind == ".htm") problem = HtmlProblem(path);
    else if (kind == ".fb2") problem = XmlProblem(path);
    else if (kind == ".rtf") problem = RtfProblem(path);
    else if (kind == ".mht" || kind == ".mhtml") problem = WebArchiveProblem(path);
    else if (kind == ".doc") problem = WordProblem(path);
    else if (kind == ".mobi") problem = MobiProblem(path);
    else if (kind == ".txt") problem = TextProblem(path);
    else problem = PictureProblem(path, kind).value_or(std::string());
    if (problem.empty()) return ConversionStatus::Ok();
    return Failure(kConversionWriteFailed, Reason("the output does not read back whole (%1); it was not kept", {Because(problem)}));
}

}  // namespace engine
