// Every kind of output is read back before it replaces anything: a whole file of the kind passes,
// the same file cut short (or with a hole where the disk gave out) fails and says why.
#include "engine/convert/ImageEncoders.h"
#include "engine/convert/OutputReadBack.h"

#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Named, not anonymous: the test programs compile their files in batches.
namespace readback {

using ::testing::HasSubstr;

std::string Folder()
{
    const std::string folder = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/read-back/";
    std::filesystem::create_directories(folder);
    return folder;
}

std::string Write(const std::string& name, const std::string& bytes)
{
    const std::string path = Folder() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put16(std::string& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& bytes, size_t at, uint32_t value)
{
    Put16(bytes, at, static_cast<uint16_t>(value & 0xFFFF));
    Put16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

void PutBe32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// A Word document as small as one can be: a compound file of 512-byte sectors (the allocation
// table, the directory, the small-stream table, eight sectors of text stream, one of small streams)
// whose text stream holds `text` one byte a character, named by the piece table of a table
// stream small enough to live among the small streams.
std::string WordFile(const std::string& text)
{
    constexpr uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF;
    std::string file(512 * 13, '\0');
    auto sector = [](uint32_t n) { return 512 * (size_t{n} + 1); };
    file.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    Put16(file, 0x18, 0x3E);
    Put16(file, 0x1A, 3);
    Put16(file, 0x1C, 0xFFFE);
    Put16(file, 0x1E, 9);
    Put16(file, 0x20, 6);
    Put32(file, 0x2C, 1);     // allocation-table sectors
    Put32(file, 0x30, 1);     // the directory
    Put32(file, 0x38, 4096);  // smaller streams are small streams
    Put32(file, 0x3C, 2);     // the small-stream table
    Put32(file, 0x40, 1);
    Put32(file, 0x44, kEnd);
    for (int i = 0; i < 109; ++i) Put32(file, 0x4C + 4 * i, i == 0 ? 0 : kFree);
    // The allocation table: itself, the directory, the small-stream table, the text stream
    // (sectors 3 to 10), the small streams (sector 11).
    for (uint32_t n = 0; n < 128; ++n) {
        const uint32_t next = n == 0 ? 0xFFFFFFFD : n == 1 || n == 2 || n == 10 || n == 11 ? kEnd : n < 10 ? n + 1 : kFree;
        Put32(file, sector(0) + 4 * n, next);
    }
    for (uint32_t n = 0; n < 128; ++n) Put32(file, sector(2) + 4 * n, n == 0 ? kEnd : kFree);
    auto entry = [&](int index, const char* name, uint8_t type, uint32_t start, uint32_t size) {
        const size_t at = sector(1) + 128 * static_cast<size_t>(index);
        size_t length = 0;
        for (; name[length]; ++length) Put16(file, at + 2 * length, static_cast<uint8_t>(name[length]));
        Put16(file, at + 0x40, static_cast<uint16_t>(2 * (length + 1)));
        file[at + 0x42] = static_cast<char>(type);
        for (size_t link = 0x44; link < 0x50; link += 4) Put32(file, at + link, kFree);
        Put32(file, at + 0x74, start);
        Put32(file, at + 0x78, size);
    };
    entry(0, "Root Entry", 5, 11, 64);
    entry(1, "WordDocument", 2, 3, 4096);
    entry(2, "1Table", 2, 0, 21);
    // The text stream's header: the base (the second table stream is the one), 14 16-bit values,
    // 22 32-bit values (the text's length the fourth), 93 places of tables (the piece table the 34th).
    const size_t stream = sector(3);
    Put16(file, stream, 0xA5EC);
    Put16(file, stream + 0x0A, 0x0200);
    Put16(file, stream + 0x20, 14);
    Put16(file, stream + 0x3E, 22);
    Put32(file, stream + 0x40 + 4 * 3, static_cast<uint32_t>(text.size()));
    Put16(file, stream + 0x98, 93);
    Put32(file, stream + 0x9A + 8 * 33, 0);   // the piece table at the start of the table stream
    Put32(file, stream + 0x9A + 8 * 33 + 4, 21);
    file.replace(stream + 0x800, text.size(), text);
    // The piece table: one piece, from text position 0 to the text's length, one byte a character
    // from 0x800 (written as twice the place, with bit 30 set).
    const size_t table = sector(11);
    file[table] = 0x02;
    Put32(file, table + 1, 16);
    Put32(file, table + 5, 0);
    Put32(file, table + 9, static_cast<uint32_t>(text.size()));
    Put32(file, table + 15, 0x40000000u | (0x800 * 2));
    return file;
}

// A Mobi book: a Palm database of a header record, one text record and the end-of-file record.
std::string MobiFile(const std::string& text)
{
    std::string header(78, '\0');
    header.replace(0, 4, "Book");
    header.replace(60, 8, "BOOKMOBI");
    header[77] = 3;
    std::string first(32, '\0');
    first[1] = 1;  // no compression
    PutBe32(first, 4, static_cast<uint32_t>(text.size()));
    first[9] = 1;  // one text record
    first.replace(16, 4, "MOBI");
    std::string list(24, '\0');
    const uint32_t start = 78 + 24;
    PutBe32(list, 0, start);
    PutBe32(list, 8, start + static_cast<uint32_t>(first.size()));
    PutBe32(list, 16, start + static_cast<uint32_t>(first.size() + text.size()));
    return header + list + first + text + "\xE9\x8E\r\n";
}

std::string Mht()
{
    return "MIME-Version: 1.0\r\nSubject: page\r\n"
           "Content-Type: multipart/related; boundary=\"=-part\"; type=\"text/html\"\r\n\r\n"
           "--=-part\r\nContent-Type: text/html; charset=utf-8\r\nContent-Location: index.html\r\n\r\n"
           "<html><body><p>A page with a picture.</p><img src=\"p.png\"></body></html>\r\n"
           "--=-part\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\nContent-Location: p.png\r\n\r\n"
           "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==\r\n"
           "--=-part--\r\n";
}

std::string Utf16(const std::string& ascii)
{
    std::string text = "\xFF\xFE";
    for (char c : ascii) text += std::string{c, '\0'};
    return text;
}

// A whole file of each kind, and what damage looks like: cut at a third and at two thirds, and
// the cuts and holes that showed faults.
TEST(OutputReadBack, AWholeOutputOfEachKindPassesAndADamagedOneFails)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    std::mt19937 random(3);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, random());  // every colour of the table used
    std::string error;
    ASSERT_TRUE(engine::WriteGif(picture, Folder() + "made.gif", &error)) << error;
    const std::string gif = Read(Folder() + "made.gif");
    const std::string word = WordFile("Harbour report of the year.\r");
    std::string wordWithHoles = word;  // the blocks after the directory never written
    std::fill(wordWithHoles.begin() + 512 * 4, wordWithHoles.end(), '\0');
    std::string wordWithoutTable = word;  // the small streams' block never written
    std::fill(wordWithoutTable.begin() + 512 * 12, wordWithoutTable.end(), '\0');

    struct Kind {
        const char* ext;
        std::string whole;
        std::vector<std::string> damaged;  // besides the cuts at a third and two thirds
    };
    const Kind kinds[] = {
        {".html",
         "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Page</title></head>\n"
         "<body><p>The first paragraph.</p><p>The second paragraph.</p></body></html>\n",
         {"<html><body><p>All there but the end tags</p></body>"}},
        {".fb2",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\">"
         "<body><section><p>The first paragraph.</p><p>The second paragraph.</p></section></body></FictionBook>\n",
         {}},
        // Escaped braces and the bytes of a binary run are no groups.
        {".rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\pard A \\{brace\\} {\\b bold}{\\pict\\bin3 {{{}\\par}\n", {}},
        {".mht", Mht(), {Mht().substr(0, Mht().size() - 8)}},
        {".doc", word, {wordWithHoles, wordWithoutTable}},
        {".mobi", MobiFile("The voyage began at the northern pier."), {}},
        {".txt", "Harbour report\r\nof the year\r\n", {"Harbour report\r\nof the ye", "Harbour report\r\n\r"}},
        {".txt", Utf16("Harbour report\r\n"), {Utf16("Harbour report\r\n").substr(0, 31), Utf16("Harbour report\r")}},
        {".gif", gif, {gif.substr(0, 100)}},  // inside the colour table
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.ext);
        const engine::ConversionStatus whole = engine::ReadBackOutput(Write(std::string("whole") + kind.ext, kind.whole), kind.ext);
        EXPECT_TRUE(whole.ok()) << whole.reason;
        std::vector<std::string> damaged = {kind.whole.substr(0, kind.whole.size() / 3),
                                            kind.whole.substr(0, kind.whole.size() * 2 / 3)};
        damaged.insert(damaged.end(), kind.damaged.begin(), kind.damaged.end());
        for (size_t n = 0; n < damaged.size(); ++n) {
            SCOPED_TRACE(n);
            const engine::ConversionStatus status =
                engine::ReadBackOutput(Write(std::string("damaged") + kind.ext, damaged[n]), kind.ext);
            EXPECT_EQ(status.code, engine::kConversionWriteFailed);
            EXPECT_THAT(status.reason, HasSubstr("does not read back whole ("));
            EXPECT_THAT(status.reason, ::testing::Not(HasSubstr("()")));
        }
    }
}

}  // namespace readback
