// Image targets: pages rendered, encoded with the asked options, named without overwriting.
#include "Externals/ActiveXCtrls/Reason.h"
#include "engine/backends/FormatCodes.h"
#include "engine/convert/ImageConverter.h"
#include "engine/convert/ImageEncoders.h"
#include "tests/engine/convert/ConversionTestSupport.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/fixtures/PdfObjects.h"
#include "tests/engine/fixtures/TestOfficePool.h"

#include <QImage>

#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tiffio.h>

using namespace convtest;
using ::testing::ElementsAre;

namespace {

class ConversionImageTest : public JobTest {
protected:
    ConversionImageTest() : JobTest(2) {}
};

std::string Jpeg(int quality)
{
    return "<Options><Watermarks></Watermarks><JPGOptions><Quality>" + std::to_string(quality) + "</Quality>" +
           std::string(32, ' ') + "</JPGOptions></Options>";
}

// A page that draws two JPEG pictures side by side, each stored as the bytes given.
std::string TwoJpegPdf(const std::string& first, const std::string& second, int width, int height)
{
    auto picture = [&](const std::string& jpeg) {
        return "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " + std::to_string(height) +
               " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " + std::to_string(jpeg.size()) +
               " >>\nstream\n" + jpeg + "\nendstream";
    };
    const std::string content = "q 100 0 0 75 0 0 cm /A Do Q q 100 0 0 75 100 0 cm /B Do Q";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 75] /Resources << /XObject << /A 5 0 R /B 6 0 R >> >> "
        "/Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        picture(first),
        picture(second),
    };
    return fixtures::PdfOfObjects(objects);
}

std::string Tiff(int compression)
{
    return "<Options><Watermarks></Watermarks><TIFFOptions>" + std::string(28, ' ') + "<Compression>" +
           std::to_string(compression) + "</Compression>" + std::string(22, ' ') + "</TIFFOptions></Options>";
}

TEST_F(ConversionImageTest, LaterPagesTakeTheNextFreeNames)
{
    const std::string out = MakeFolder("images-names");
    std::ofstream(out + "pages-2.png") << "the user's own file";
    const std::string source = WriteTextPdf("pages.pdf", {"one", "two", "three"});
    documents_.Add(1, source);
    RunJob({{1, source, engine::FormatPdf, out + "pages.png", engine::FormatPng}});
    EXPECT_THAT(ListFolder(out), ElementsAre("pages-2.png", "pages-3.png", "pages-4.png", "pages.png"));
    EXPECT_EQ(ReadFile(out + "pages-2.png"), "the user's own file");
    // A5 (419.5 x 595.3 points) at 150 dpi.
    const QImage first(QString::fromStdString(out + "pages.png"));
    EXPECT_NEAR(first.width(), 874, 1);
    EXPECT_NEAR(first.height(), 1240, 1);
}

TEST_F(ConversionImageTest, EveryEncoderWritesReadablePicturesOfThePages)
{
    const std::string out = MakeFolder("images-kinds");
    const std::string pdf = WriteTextPdf("kinds.pdf", {"picture"});
    documents_.Add(1, pdf);
    documents_.Add(2, fixtures::WriteDocx("kinds.docx", {"office page"}));
    documents_.Add(3, fixtures::WriteXps("kinds.xps", Qt::blue));
    RunJob({{1, pdf, engine::FormatPdf, out + "a.gif", engine::FormatGif},
            {2, "kinds.docx", engine::FormatDocx, out + "b.jpg", engine::FormatJpeg, Jpeg(80)},
            {3, "kinds.xps", engine::FormatXps, out + "c.png", engine::FormatPng}});
    for (const char* name : {"a.gif", "b.jpg", "c.png"}) {
        const QImage image(QString::fromStdString(out + name));
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_GT(image.width(), 300) << name;
    }
    const QImage blue(QString::fromStdString(out + "c.png"));
    EXPECT_EQ(blue.pixelColor(blue.width() / 2, blue.height() / 2), QColor(Qt::blue));
}

TEST_F(ConversionImageTest, WatermarkIsDrawnOnThePicture)
{
    const std::string out = MakeFolder("images-watermark");
    const std::string source = fixtures::WritePdf("blank.pdf", {{400, 400, Qt::white, 0}});
    documents_.Add(1, source);
    const std::string options =
        "<Options><Watermarks><Watermark mode=\"0\" text=\"MMMMMMMM\"><Attributes brush-color1=\"255\" "
        "brush-alpha1=\"255\" font-name=\"Sans\" font-size=\"60\" font-bold=\"1\" /></Watermark></Watermarks></Options>";
    RunJob({{1, source, engine::FormatPdf, out + "marked.png", engine::FormatPng, options}});
    const QImage image(QString::fromStdString(out + "marked.png"));
    ASSERT_FALSE(image.isNull());
    // Horizontal through the centre, red (0x0000FF is red in the application's colours).
    int red = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, image.height() / 2);
        if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
    }
    EXPECT_GT(red, 20);
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(image.width() / 2, 2), QColor(Qt::white));
}

TEST_F(ConversionImageTest, JpegQualityChangesTheFileSize)
{
    const std::string out = MakeFolder("images-quality");
    const std::string source = WriteTextPdf("quality.pdf", {"Lorem ipsum dolor sit amet, consectetur adipiscing"});
    documents_.Add(1, source);
    documents_.Add(2, source);
    RunJob({{1, source, engine::FormatPdf, out + "high.jpg", engine::FormatJpeg, Jpeg(95)},
            {2, source, engine::FormatPdf, out + "low.jpg", engine::FormatJpeg, Jpeg(10)}});
    const auto high = std::filesystem::file_size(out + "high.jpg");
    const auto low = std::filesystem::file_size(out + "low.jpg");
    EXPECT_GT(high, low + low / 4);
    // The header gives the resolution the pages were drawn at, in dots per inch.
    std::ifstream in(out + "high.jpg", std::ios::binary);
    unsigned char header[18] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    ASSERT_EQ(std::string(reinterpret_cast<char*>(header) + 6, 4), "JFIF");
    EXPECT_EQ(header[13], 1);
    EXPECT_EQ(header[14] * 256 + header[15], engine::ImageConverter::kDpi);
    EXPECT_EQ(header[16] * 256 + header[17], engine::ImageConverter::kDpi);
}

TEST_F(ConversionImageTest, TiffHoldsEveryPageWithTheAskedCompression)
{
    const std::string out = MakeFolder("images-tiff");
    const std::string source = WriteTextPdf("tiff.pdf", {"one", "two"});
    for (int id : {1, 2, 3}) documents_.Add(id, source);
    // Options that leave the compression open (no TIFF fragment) get LZW.
    RunJob({{1, source, engine::FormatPdf, out + "plain.tiff", engine::FormatTiff, Tiff(0)},
            {2, source, engine::FormatPdf, out + "lzw.tiff", engine::FormatTiff, Tiff(1)},
            {3, source, engine::FormatPdf, out + "open.tiff", engine::FormatTiff}});
    for (const auto& [name, compression] :
         {std::pair{"plain.tiff", COMPRESSION_NONE}, {"lzw.tiff", COMPRESSION_LZW}, {"open.tiff", COMPRESSION_LZW}}) {
        TIFF* tif = TIFFOpen((out + name).c_str(), "r");
        ASSERT_NE(tif, nullptr) << name;
        EXPECT_EQ(TIFFNumberOfDirectories(tif), 2) << name;
        uint16_t tag = 0;
        TIFFGetField(tif, TIFFTAG_COMPRESSION, &tag);
        EXPECT_EQ(tag, compression) << name;
        TIFFClose(tif);
    }
    EXPECT_LT(std::filesystem::file_size(out + "lzw.tiff"), std::filesystem::file_size(out + "plain.tiff"));
}

TEST_F(ConversionImageTest, AMultipageTiffBecomesOneJpegPerPage)
{
    const std::string out = MakeFolder("images-from-tiff");
    const std::string source = fixtures::WriteTiff("scan.tiff", {Qt::red, Qt::green, Qt::blue}, 120, 80);
    documents_.Add(1, source);
    RunJob({{1, source, engine::FormatTiff, out + "scan.jpg", engine::FormatJpeg, Jpeg(90)}});
    EXPECT_THAT(ListFolder(out), ElementsAre("scan-2.jpg", "scan-3.jpg", "scan.jpg"));
    // Each page keeps its own colour.
    const std::pair<const char*, QColor> pages[] = {{"scan.jpg", Qt::red}, {"scan-2.jpg", Qt::green}, {"scan-3.jpg", Qt::blue}};
    for (const auto& [name, colour] : pages) {
        const QImage page(QString::fromStdString(out + name));
        ASSERT_FALSE(page.isNull()) << name;
        const QColor middle = page.pixelColor(page.width() / 2, page.height() / 2);
        EXPECT_LT(std::abs(middle.red() - colour.red()) + std::abs(middle.green() - colour.green()) +
                      std::abs(middle.blue() - colour.blue()),
                  60)
            << name;
    }
}

// A DjVu page is extracted as large as it is stored: an A5 page scanned at 200 dpi gives a
// picture of 1166 x 1654 pixels, not one drawn at a resolution of our choosing.
TEST_F(ConversionImageTest, ExtractedDjVuPagesKeepTheirOwnResolution)
{
    const std::string out = MakeFolder("extract-djvu") + "pictures/";
    const std::string source = fixtures::WriteDjVuWithText("scan.djvu", {"A scanned page"}, 200);
    documents_.Add(1, source);
    RunJob({{1, source, engine::FormatDjvu, out, engine::kTargetExtractImages}});
    ASSERT_THAT(ListFolder(out), ElementsAre("scan-1.png"));
    const QImage page(QString::fromStdString(out + "scan-1.png"));
    EXPECT_EQ(page.width(), 1166);
    EXPECT_EQ(page.height(), 1654);
}

// Two documents of the same name extract into one folder that does not exist yet: every
// picture gets a name of its own and the user's file there stays.
TEST_F(ConversionImageTest, ExtractedPicturesOfDocumentsSharingAFolderNeverOverwrite)
{
    const std::string out = MakeFolder("extract") + "pictures/";
    const std::string first = MakeFolder("extract-a") + "scan.pdf";
    const std::string second = MakeFolder("extract-b") + "scan.pdf";
    std::filesystem::rename(fixtures::WritePdf("scan1.pdf", {{200, 300, Qt::white, 2}}), first);
    std::filesystem::rename(fixtures::WritePdf("scan2.pdf", {{200, 300, Qt::white, 1}, {200, 300, Qt::white, 1}}), second);
    documents_.Add(1, first);
    documents_.Add(2, second);
    const std::string job = "<Vellumport><Document><Source filename=\"" + first +
                            "\" id=\"1\" filetype=\"513\"/><Destinations><Destination filename=\"" + out +
                            "\" filetype=\"2049\"/></Destinations></Document><Document><Source filename=\"" + second +
                            "\" id=\"2\" filetype=\"513\"/><Destinations><Destination filename=\"" + out +
                            "\" filetype=\"2049\"/></Destinations></Document></Vellumport>";
    std::filesystem::create_directories(out);
    std::ofstream(out + "scan-2.png") << "the user's own file";
    std::string error;
    ASSERT_TRUE(runner_.Start(job, fixtures::ScratchDir(), &error)) << error;
    runner_.Wait();
    EXPECT_EQ(events_.StreamOf(1).back(), "50") << events_.ReasonOf(1);
    EXPECT_EQ(events_.StreamOf(2).back(), "50") << events_.ReasonOf(2);
    const std::vector<std::string> names = ListFolder(out);
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(ReadFile(out + "scan-2.png"), "the user's own file");
    for (const std::string& name : names) {
        if (name == "scan-2.png") continue;
        EXPECT_FALSE(QImage(QString::fromStdString(out + name)).isNull()) << name;
    }
}

// A picture the document holds damaged (a JPEG cut short inside the PDF) fails alone, and as the
// document's: the other picture is kept, its bytes as the document stores them.
TEST_F(ConversionImageTest, ADamagedPictureOfTheDocumentFailsAloneAndTheOthersAreKept)
{
    QImage photo(120, 90, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(2 * x, 2 * y, (x * y) % 256));
    std::string error;
    const std::string made = MakeFolder("extract-damaged-made") + "photo.jpg";
    ASSERT_TRUE(engine::WriteJpeg(photo, 90, 72, made, &error)) << error;
    const std::string jpeg = ReadFile(made);
    const std::string source =
        fixtures::WriteFile("two-pictures.pdf", TwoJpegPdf(jpeg.substr(0, jpeg.size() / 2), jpeg, photo.width(), photo.height()));
    documents_.Add(1, source);
    const std::string out = MakeFolder("extract-damaged");
    const std::string job = "<Vellumport><Document><Source filename=\"" + source +
                            "\" id=\"1\" filetype=\"513\"/><Destinations><Destination filename=\"" + out +
                            "\" filetype=\"2049\"/></Destinations></Document></Vellumport>";
    ASSERT_TRUE(runner_.Start(job, fixtures::ScratchDir(), &error)) << error;
    runner_.Wait();
    EXPECT_THAT(events_.Stream(), ElementsAre("40:1", "800:80040393:1", "30")) << "the document's failure, not the output's";
    EXPECT_EQ(ReasonTemplate(events_.ReasonOf(1)), "picture %1 of the document is damaged (%2)");
    EXPECT_THAT(ReasonInEnglish(events_.ReasonOf(1)), ::testing::HasSubstr("picture 1 of the document is damaged (the JPEG"));
    EXPECT_THAT(ListFolder(out), ElementsAre("two-pictures-1.jpg"));
    EXPECT_TRUE(ReadFile(out + "two-pictures-1.jpg") == jpeg) << "the whole picture, as stored";
}

}  // namespace
