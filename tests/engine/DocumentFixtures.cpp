/*
 * Writes small sample documents into the scratch folder and returns their paths, so that tests
 * need no stored files. EPUB, XPS and DOCX are put together as strings and packed by WriteZip,
 * while the compound file and the HTML page behind a MOBI go through WriteFile. PDF and TIFF come
 * from their libraries, and MOBI from an external converter started by Run. A file that already
 * has the name is replaced, so two fixtures in one test need different names. ReadZip goes the
 * other way and gives tests the contents of an archive.
 */
#include "tests/engine/DocumentFixtures.h"

#include "platform/process/ChildProcess.h"

#include <QPainter>
#include <QPdfWriter>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}
#include <tiffio.h>
#include <unzip.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <unistd.h>


namespace fixtures {

// An unset or empty TMPDIR falls back to /tmp. The result ends with a slash, so callers can append
// a file name directly: "/var/x" becomes "/var/x/".
std::string ScratchDir()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : "/tmp";
    if (dir.back() != '/') dir += '/';
    return dir;
}

std::string WriteFile(const std::string& name, const std::string& bytes)
{
    const std::string path = ScratchDir() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open makes the write fail too, so one check covers both.
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
}

// Each page is filled with its colour and can carry a row of small images along the bottom. MuPDF
// reports errors by jumping out of the fz_try block, which is why clean-up and the C++ exception
// are kept outside it.
std::string WritePdf(const std::string& name, const std::vector<PdfPage>& pages)
{
    const std::string path = ScratchDir() + name;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    pdf_document* doc = nullptr;
    volatile bool failed = false;
    // Keeps the value of doc reliable after such a jump. Without it the fz_always block could see
    // the old null pointer and leave the document open.
    fz_var(doc);
    fz_try(ctx)
    {
        doc = pdf_create_document(ctx);
        for (const PdfPage& wanted : pages) {
            fz_buffer* contents = fz_new_buffer(ctx, 256);
            pdf_obj* resources = pdf_new_dict(ctx, doc, 2);
            // Sets the fill colour and paints a rectangle over the whole page. A red page of 200
            // by 100 gives "1 0 0 rg 0 0 200 100 re f".
            fz_append_printf(ctx, contents, "%g %g %g rg 0 0 %g %g re f\n", wanted.fill.redF(), wanted.fill.greenF(),
                             wanted.fill.blueF(), wanted.width, wanted.height);
            if (wanted.images > 0) {
                pdf_obj* xobjects = pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), wanted.images);
                for (int i = 0; i < wanted.images; ++i) {
                    fz_pixmap* pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), 4, 4, nullptr, 0);
                    // Gives the images different shades: 0x40 for the first, 0x60 for the second,
                    // 0x80 for the third.
                    fz_clear_pixmap_with_value(ctx, pix, 0x40 + 0x20 * i);
                    fz_image* image = fz_new_image_from_pixmap(ctx, pix, nullptr);
                    pdf_obj* ref = pdf_add_image(ctx, doc, image);
                    const std::string key = "Im" + std::to_string(i);
                    // This call takes over the reference to ref, so it must not be dropped again
                    // here. The image and the pixmap below are still ours to release.
                    pdf_dict_puts_drop(ctx, xobjects, key.c_str(), ref);
                    fz_drop_image(ctx, image);
                    fz_drop_pixmap(ctx, pix);
                    // Draws the image 20 units wide and high, 10 above the bottom edge. The steps
                    // of 25 leave gaps of 5: image 0 starts at x = 10, image 2 at x = 60. The q
                    // and Q pair keeps each matrix from affecting the next image.
                    fz_append_printf(ctx, contents, "q 20 0 0 20 %d 10 cm /%s Do Q\n", 10 + 25 * i, key.c_str());
                }
            }
            pdf_obj* page = pdf_add_page(ctx, doc, fz_make_rect(0, 0, wanted.width, wanted.height), 0, resources, contents);
            // pdf_add_page only creates the page object; this call puts it into the page tree. The
            // index -1 means the end, which keeps the pages in the order given.
            pdf_insert_page(ctx, doc, -1, page);
            pdf_drop_obj(ctx, page);
            pdf_drop_obj(ctx, resources);
            fz_drop_buffer(ctx, contents);
        }
        pdf_save_document(ctx, doc, path.c_str(), nullptr);
    }
    // Runs after success and after an error alike, and accepts a document that is still null.
    fz_always(ctx) { pdf_drop_document(ctx, doc); }
    fz_catch(ctx) { failed = true; }
    fz_drop_context(ctx);
    // Thrown only now, after the context is released; an exception from inside the fz_catch block
    // would skip that.
    if (failed) throw std::runtime_error("cannot write " + path);
    return path;
}

// Entries are written in the order of the list, which WriteEpub depends on.
std::string WriteZip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries)
{
    const std::string path = ScratchDir() + name;
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) throw std::runtime_error("cannot write " + path);
    for (const auto& [entry, data] : entries) {
        zip_fileinfo info{};
        // The first two of the last three zeros are method and level: the data is stored
        // uncompressed. The third leaves out the ZIP64 fields for this entry.
        zipOpenNewFileInZip64(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0);
        zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return path;
}

// Returns names and contents in archive order. An archive that cannot be opened gives an empty
// list, and an entry that cannot be read ends the loop, so the result holds only the entries
// before it.
std::vector<std::pair<std::string, std::string>> ReadZip(const std::string& path)
{
    std::vector<std::pair<std::string, std::string>> entries;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return entries;
    for (int step = unzGoToFirstFile(zip); step == UNZ_OK; step = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[512];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK)
            break;
        std::string data(static_cast<size_t>(info.uncompressed_size), '\0');
        // An entry without data, such as a folder, is not read at all and counts as complete with
        // 0 bytes.
        const int got = data.empty() ? 0 : unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size()));
        unzCloseCurrentFile(zip);
        // Catches a short read as well as the negative error codes, neither of which can equal the
        // size.
        if (got != static_cast<int>(data.size())) break;
        entries.emplace_back(name, std::move(data));
    }
    unzClose(zip);
    return entries;
}

// Builds the smallest outline of an OLE compound file: the directory names the streams, but they
// have no contents. That serves code that looks at stream names, not code that reads the streams.
std::string WriteCompoundFile(const std::string& name, const std::vector<std::string>& streams)
{
    // Header, one allocation-table sector (sector 0) and one directory sector (sector 1).
    std::string file(512 * 3, '\0');
    // Both helpers copy in the byte order of the machine, so the little-endian layout of the
    // format comes out right on little-endian machines.
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&file[at], &v, 2); };
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); };
    std::memcpy(&file[0], "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    put16(0x18, 0x3E);
    put16(0x1A, 3);
    put16(0x1C, 0xFFFE);
    // Sectors are 2 to the power of 9, that is 512 bytes. The header takes the first 512, so
    // sector 0 starts at 512 and sector 1 at 1024, the offsets used below.
    put16(0x1E, 9);
    put16(0x20, 6);
    put32(0x2C, 1);           // allocation-table sectors
    put32(0x30, 1);           // first directory sector
    put32(0x38, 4096);
    put32(0x3C, 0xFFFFFFFE);  // no mini table
    put32(0x44, 0xFFFFFFFE);  // no extended list
    // Marks the 109 table slots as unused. The last one starts at 0x4C + 432 = 508, so they fill
    // the header exactly to its end.
    for (int i = 0; i < 109; ++i) put32(0x4C + 4 * i, 0xFFFFFFFF);
    // Has to follow the loop, which would otherwise overwrite it: the first slot says that the
    // table is in sector 0.
    put32(0x4C, 0);
    const size_t fat = 512;
    for (int i = 0; i < 128; ++i) put32(fat + 4 * i, 0xFFFFFFFF);
    // Entry 0 marks sector 0 as part of the table itself; entry 1 below ends the directory's chain
    // after its single sector.
    put32(fat, 0xFFFFFFFD);
    put32(fat + 4, 0xFFFFFFFE);
    // Type 5 is the root, which has to be the first entry; type 2 is a stream.
    std::vector<std::pair<std::string, uint8_t>> entries{{"Root Entry", 5}};
    for (const auto& s : streams) entries.push_back({s, 2});
    // Four entries of 128 bytes fill the directory sector, so the root and at most three streams
    // fit. Further names are left out without an error.
    for (size_t e = 0; e < entries.size() && e < 4; ++e) {
        const size_t at = 1024 + 128 * e;
        const auto& [entryName, type] = entries[e];
        // Widens each byte to a 16-bit character, which is right for ASCII names only. The field
        // has 64 bytes, so a name may have up to 31 characters and its closing zero.
        for (size_t i = 0; i < entryName.size(); ++i) put16(at + 2 * i, static_cast<uint8_t>(entryName[i]));
        // The length is in bytes and includes the closing zero: "Root Entry" has 10 characters and
        // gives 22.
        put16(at + 0x40, static_cast<uint16_t>(2 * (entryName.size() + 1)));
        file[at + 0x42] = static_cast<char>(type);
    }
    return WriteFile(name, file);
}

// Writes one page for each colour, all of the same size, as uncoloured by compression settings:
// none are chosen here, so the library's default applies.
std::string WriteTiff(const std::string& name, const std::vector<QColor>& pages, int width, int height)
{
    const std::string path = ScratchDir() + name;
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) throw std::runtime_error("cannot write " + path);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    for (const QColor& colour : pages) {
        // The tags are set anew for each page, because TIFFWriteDirectory starts the next one with
        // an empty set.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // Puts the whole page into a single strip.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, 72.0);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, 72.0);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        // All rows of a page are alike, so one row is filled and then written height times. The
        // buffer is reused for the next colour.
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<uint8_t>(colour.red());
            row[3 * x + 1] = static_cast<uint8_t>(colour.green());
            row[3 * x + 2] = static_cast<uint8_t>(colour.blue());
        }
        for (int y = 0; y < height; ++y) TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0);
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return path;
}

// A reader goes from container.xml to book.opf and on to c1.xhtml, so the paths inside the texts
// must match the entry names. The mimetype entry has to be first and uncompressed, which WriteZip
// provides. The text goes in unescaped, so an ampersand or angle bracket must already be written
// as XML.
std::string WriteEpub(const std::string& name, const std::string& text)
{
    return WriteZip(name, {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
         "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
         "<rootfiles><rootfile full-path=\"book.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles>"
         "</container>"},
        {"book.opf",
         "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" unique-identifier=\"id\">"
         "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Test</dc:title><dc:identifier id=\"id\">x</dc:identifier></metadata>"
         "<manifest><item id=\"c1\" href=\"c1.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
         "<spine><itemref idref=\"c1\"/></spine></package>"},
        {"c1.xhtml",
         "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>c1</title></head><body><p>" +
             text + "</p></body></html>"},
    });
}

// Writes the chapters as one HTML page, each under its own heading, and has calibre convert it.
// The ending of the given name tells the converter which format to make.
std::string WriteMobi(const std::string& name, const std::vector<std::string>& chapters)
{
    std::string html = "<html><head><meta charset=\"utf-8\"><title>" + name + "</title></head><body>";
    for (const std::string& chapter : chapters) html += "<h1>Chapter</h1><p>" + chapter + "</p>";
    const std::string page = WriteFile(name + ".html", html + "</body></html>");
    const std::string path = ScratchDir() + name;
    if (Run({"ebook-convert", page, path}) != 0) throw std::runtime_error("ebook-convert (calibre) failed or is missing");
    // Reached only after success; when the conversion fails, the HTML page stays in the scratch
    // folder.
    std::remove(page.c_str());
    return path;
}

// Makes a single page of 400 by 600 units, covered by one filled path. The parts refer to each
// other in a chain from _rels/.rels over doc.fdseq and doc.fdoc to p1.fpage, so renaming one means
// changing the part before it.
std::string WriteXps(const std::string& name, const QColor& fill)
{
    // Gives the form "#FF0000" for red; any transparency of the colour is lost.
    const std::string colour = fill.name(QColor::HexRgb).toUpper().toStdString();
    return WriteZip(name, {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"fdseq\" ContentType=\"application/vnd.ms-package.xps-fixeddocumentsequence+xml\"/>"
         "<Default Extension=\"fdoc\" ContentType=\"application/vnd.ms-package.xps-fixeddocument+xml\"/>"
         "<Default Extension=\"fpage\" ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" Target=\"/doc.fdseq\" Id=\"R0\"/>"
         "</Relationships>"},
        {"doc.fdseq",
         "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><DocumentReference Source=\"/doc.fdoc\"/></FixedDocumentSequence>"},
        {"doc.fdoc",
         "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><PageContent Source=\"/p1.fpage\"/></FixedDocument>"},
        {"p1.fpage",
         "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"400\" Height=\"600\" xml:lang=\"en\">"
         "<Path Data=\"M 0,0 L 400,0 400,600 0,600 Z\" Fill=\"" + colour + "\"/></FixedPage>"},
    });
}

// Each string becomes a paragraph with a single run. As in WriteEpub, the text must already be
// valid XML. An empty list gives a document with an empty body.
std::string WriteDocx(const std::string& name, const std::vector<std::string>& paragraphs)
{
    std::string body;
    for (const auto& p : paragraphs) body += "<w:p><w:r><w:t>" + p + "</w:t></w:r></w:p>";
    return WriteZip(name, {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
         "</Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
         "</Relationships>"},
        {"word/document.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
         "<w:body>" + body + "</w:body></w:document>"},
    });
}

// Waits up to five minutes. The result is the program's own exit code only if it started and
// exited normally; everything else gives -1, so callers can simply compare with 0.
int Run(const std::vector<std::string>& argv)
{
    const proc::RunResult result = proc::Run(argv, {}, std::chrono::minutes(5));
    return result.started && result.status == proc::ChildProcess::WaitStatus::Exited ? result.exitCode : -1;
}

// Unlike WritePdf, this makes pages with real text, drawn through Qt with the "Sans" font, one
// string to a page.
std::string WriteTextPdf(const std::string& name, const std::vector<std::string>& pages, QPageSize::PageSizeId size)
{
    const std::string path = fixtures::ScratchDir() + name;
    QPdfWriter writer(QString::fromStdString(path));
    // Set before the painter starts, because that is when the first page is begun.
    writer.setPageSize(QPageSize(size));
    QPainter painter(&writer);
    QFont font("Sans");
    font.setPointSize(14);
    painter.setFont(font);
    for (size_t i = 0; i < pages.size(); ++i) {
        // The painter has already begun the first page, so a break is needed only between pages;
        // one before the first would leave a blank page. For the same reason an empty list still
        // gives one page.
        if (i > 0) writer.newPage();
        // Centres the text in the upper half of the page.
        painter.drawText(QRect(0, 0, writer.width(), writer.height() / 2), Qt::AlignCenter,
                         QString::fromStdString(pages[i]));
    }
    // Finishes the PDF, so that the file is complete when its path is returned.
    painter.end();
    return path;
}

}  // namespace fixtures
