/*
 * Checks how watermark settings are read from XML and how document pages are placed, scaled and
 * marked when printed. A fixture writes a PDF, the MuPDF backend opens it, and PrintDocumentPage
 * draws a page through a QPainter by the parsed settings and answers with a PrintResult. The
 * target is either an image, whose pixels are then examined, or a PDF writer, whose file can be
 * listed by an outside tool. The painter has to be finished before either is read, which is why
 * the painters stand in inner blocks. In the settings Mode 2 prints at actual size and Mode 0 fits
 * the page to the area.
 */
#include "engine/PagePrinter.h"
#include "engine/backends/FormatCodes.h"
#include "engine/backends/MuPdfBackend.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/fixtures/QtGuiEnvironment.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <sstream>

#include <gtest/gtest.h>

using namespace engine;

// Registered while statics are initialised, so it is set up before the first test runs. GoogleTest
// takes ownership of the object, so nothing here deletes it.
static auto* const g_qt = ::testing::AddGlobalTestEnvironment(new fixtures::QtGuiEnvironment);

namespace {

// The text attribute escapes its "&" but the font name does not, which is not well-formed XML. The
// reader has to accept both in one element.
const char* kDefaultMark =
    "<Watermark mode=\"7\" text=\"DRAFT &amp; CO\"><Attributes brush-type=\"1000\" brush-color1=\"255\" "
    "brush-color2=\"16777215\" brush-alpha1=\"102\" brush-alpha2=\"255\" brush-texturepath=\"\" "
    "brush-texturealpha=\"255\" brush-texturemode=\"0\" brush-rectable=\"0\" font-name=\"A&B Sans\" font-size=\"\" "
    "font-bold=\"1\" font-italic=\"0\" font-underline=\"0\" font-strikeout=\"1\" font-antialiastext=\"1\" "
    "font-stringalignmentvertical=\"1\" textalignment=\"1\" font-angle=\"0\" /></Watermark>";

// A white sheet at 72 dpi, so that one point is one pixel.
QImage Sheet(int w, int h)
{
    QImage sheet(w, h, QImage::Format_RGB32);
    // A new QImage has undefined contents, so it must be filled before pixels are compared.
    sheet.fill(Qt::white);
    // 72 dots per inch divided by 0.0254 metres per inch is 2834.6, rounded to 2835.
    sheet.setDotsPerMeterX(2835);
    sheet.setDotsPerMeterY(2835);
    return sheet;
}

int DarkPixels(const QImage& image, const QRect& area)
{
    // bottom() and right() of a QRect are the last row and column inside it, hence the "<=": a
    // height of 100 from 0 ends at 99. The limit of 200 also counts the grey edges of smoothed
    // letters.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += qGray(image.pixel(x, y)) < 200;
    return n;
}

std::unique_ptr<MuPdfBackend> Open(const std::string& path)
{
    return MuPdfBackend::Open(path, FormatPdf, "", nullptr);
}

}  // namespace

TEST(Watermark, ReadsTheApplicationsWatermarkXml)
{
    const auto marks = ParseWatermarks(kDefaultMark);
    ASSERT_EQ(marks.size(), 1u);
    const Watermark& m = marks[0];
    EXPECT_EQ(m.direction, Watermark::LowerLeftToUpperRight);
    EXPECT_EQ(m.text, QStringLiteral("DRAFT & CO"));
    EXPECT_EQ(m.fontName, QStringLiteral("A&B Sans"));  // unescaped '&' as the application writes it
    // The number 255 has only its lowest byte set, which is red in this order. The alpha of 102
    // comes from an attribute of its own.
    EXPECT_EQ(m.colour, QColor(255, 0, 0, 102));       // 0x00BBGGRR
    EXPECT_EQ(m.fontSize, 8);                          // an empty size is the smallest
    EXPECT_TRUE(m.bold);
    EXPECT_TRUE(m.strikeout);
    EXPECT_FALSE(m.italic);

    // Three marks go in and two come out, in the order they were written. The size of 900 is above
    // the range and is cut to 500.
    const std::string two = std::string("<Watermarks>") +
                            "<Watermark mode=\"0\" text=\"A\"><Attributes font-size=\"900\" /></Watermark>" +
                            "<Watermark mode=\"6\" text=\"B\"><Attributes font-size=\"12\" /></Watermark>" +
                            "<Watermark mode=\"1\" text=\"\"><Attributes /></Watermark></Watermarks>";
    const auto both = ParseWatermarks(two);
    ASSERT_EQ(both.size(), 2u);  // the empty text draws nothing
    EXPECT_EQ(both[0].direction, Watermark::Horizontal);
    EXPECT_EQ(both[0].fontSize, 500);
    EXPECT_EQ(both[1].direction, Watermark::Vertical);
    EXPECT_TRUE(ParseWatermarks("").empty());
    // XML that breaks off gives no marks at all, not the part read so far.
    EXPECT_TRUE(ParseWatermarks("<Watermark mode=\"7\" text=\"broken").empty());
    // A size that is no number counts as missing: the smallest, never NaN or infinite.
    for (const char* size : {"nan", "-nan", "inf", "-inf", "NAN"}) {
        // The usual C number readers accept these words as numbers, so a plain conversion would
        // let them through, and NaN also slips past comparisons with the bounds.
        const auto marks = ParseWatermarks(std::string("<Watermark text=\"x\"><Attributes font-size=\"") + size + "\"/></Watermark>");
        ASSERT_EQ(marks.size(), 1u) << size;
        EXPECT_EQ(marks[0].fontSize, 8) << size;
    }
}

TEST(PagePrinter, PrintsAtActualSizeOrFitsThePageToTheArea)
{
    // The sheet has 600 x 800 points. The red page of 200 x 300 fits on it as it is, while the
    // blue one is 400 points too wide.
    auto doc = Open(fixtures::WritePdf("print.pdf", {{200, 300, Qt::red}, {1000, 300, Qt::blue}}));
    ASSERT_TRUE(doc);
    QImage sheet = Sheet(600, 800);
    {
        QPainter painter(&sheet);
        EXPECT_EQ(PrintDocumentPage(painter, *doc, 0, ParsePrintSettings("<PrintSettings><Mode>2</Mode></PrintSettings>")),
                  PrintResult::Printed);
        // The wide page does not fit at actual size, and fits when scaled.
        const QSizeF wide(1000, 300);
        // Asks for the same decision from a size alone, without a page to draw. The results must
        // agree with those of the real page.
        EXPECT_EQ(TestPrintFit(painter, &wide, 2), PrintResult::OutOfArea);
        EXPECT_EQ(TestPrintFit(painter, &wide, 0), PrintResult::Printed);
        EXPECT_EQ(PrintDocumentPage(painter, *doc, 1, ParsePrintSettings("<PrintSettings><Mode>2</Mode></PrintSettings>")),
                  PrintResult::OutOfArea);
        // The document has two pages, so index 7 does not exist. That is Failed, not OutOfArea,
        // even in the mode that fits any size.
        EXPECT_EQ(PrintDocumentPage(painter, *doc, 7, ParsePrintSettings("<PrintSettings><Mode>0</Mode></PrintSettings>")),
                  PrintResult::Failed);
    }
    // At actual size the page starts in the upper left corner of the sheet, so this point lies
    // inside it.
    EXPECT_EQ(sheet.pixelColor(100, 150), QColor(Qt::red));
    EXPECT_EQ(sheet.pixelColor(300, 400), QColor(Qt::white));  // actual size: nothing beyond 200 x 300

    QImage fitted = Sheet(600, 800);
    {
        QPainter painter(&fitted);
        EXPECT_EQ(PrintDocumentPage(painter, *doc, 1, ParsePrintSettings("<PrintSettings><Mode>0</Mode></PrintSettings>")),
                  PrintResult::Printed);
    }
    // 1000 x 300 scaled by 0.6 to 600 x 180, centred: rows 310 to 490.
    EXPECT_EQ(fitted.pixelColor(300, 400), QColor(Qt::blue));
    // Close to the left edge: the scaled page must reach across the full width.
    EXPECT_EQ(fitted.pixelColor(5, 400), QColor(Qt::blue));
    // Ten rows above the first row of the page; the next check looks ten rows below the last.
    EXPECT_EQ(fitted.pixelColor(300, 300), QColor(Qt::white));
    EXPECT_EQ(fitted.pixelColor(300, 500), QColor(Qt::white));
}

TEST(PagePrinter, WatermarkRunsAlongItsDiagonalOnly)
{
    auto doc = Open(fixtures::WritePdf("mark.pdf", {{400, 400, Qt::white}}));
    ASSERT_TRUE(doc);
    QImage sheet = Sheet(400, 400);
    {
        QPainter painter(&sheet);
        // Opaque black at 48 points leaves enough dark pixels for the counts below, whatever font
        // the system uses for the name.
        const std::string settings = "<PrintSettings><Mode>2</Mode><Watermarks>"
                                     "<Watermark mode=\"7\" text=\"WATERMARK\"><Attributes brush-color1=\"0\" "
                                     "brush-alpha1=\"255\" font-name=\"Sans\" font-size=\"48\" font-bold=\"1\" />"
                                     "</Watermark></Watermarks></PrintSettings>";
        ASSERT_EQ(PrintDocumentPage(painter, *doc, 0, ParsePrintSettings(settings)), PrintResult::Printed);
    }
    // Lower left to upper right: ink around the centre, none in the other two corners.
    EXPECT_GT(DarkPixels(sheet, QRect(150, 150, 100, 100)), 200);
    // The text runs from (0, 400) to (400, 0). These two squares lie at the ends of the other
    // diagonal and must stay white.
    EXPECT_EQ(DarkPixels(sheet, QRect(0, 0, 100, 100)), 0);
    EXPECT_EQ(DarkPixels(sheet, QRect(300, 300, 100, 100)), 0);
}

TEST(PagePrinter, WithoutADocumentThePrintersMarginsDecide)
{
    const std::string pdf = fixtures::ScratchDir() + "printer.pdf";
    QPdfWriter writer(QString::fromStdString(pdf));
    // Without margins the printable area is the whole sheet, and actual size fits.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    {
        QPainter painter(&writer);
        EXPECT_EQ(TestPrintFit(painter, nullptr, 2), PrintResult::Printed);
    }
    QPdfWriter margins(QString::fromStdString(pdf));
    margins.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPainter painter(&margins);
    // Margins of 10 mm take 20 mm from the width and from the height of the area. The full sheet
    // no longer fits at actual size but still does when scaled.
    EXPECT_EQ(TestPrintFit(painter, nullptr, 2), PrintResult::OutOfArea);
    EXPECT_EQ(TestPrintFit(painter, nullptr, 0), PrintResult::Printed);
}

// A page goes to the printer as a picture of the printer's resolution, and of at least 300 dpi
// where the printer names a coarse one (a queue that names none reports 72 or 96); the picture
// stops growing at 600 dpi. Read back with poppler's pdfimages from the printed file.
TEST(PagePrinter, PagePicturesHaveThePrintersResolutionAndAtLeast300Dpi)
{
    auto doc = Open(fixtures::WritePdf("dpi.pdf", {{144, 216, Qt::green}}));  // 2 x 3 inches
    ASSERT_TRUE(doc);
    // The pairs cover both ends and the middle: 72 and 96 are raised to 300, 300 and 400 are kept,
    // and 1200 is held at 600.
    const struct {
        int printerDpi;
        int pictureDpi;
    } cases[] = {{72, 300}, {96, 300}, {300, 300}, {400, 400}, {1200, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printerDpi);
        const std::string pdf = fixtures::ScratchDir() + "printed-" + std::to_string(c.printerDpi) + ".pdf";
        {
            QPdfWriter writer(QString::fromStdString(pdf));
            // The resolution has to be set before the painter begins on the writer.
            writer.setResolution(c.printerDpi);
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&writer);
            ASSERT_EQ(PrintDocumentPage(painter, *doc, 0, ParsePrintSettings("<PrintSettings><Mode>2</Mode></PrintSettings>")),
                      PrintResult::Printed);
        }
        QProcess pdfimages;
        pdfimages.start("pdfimages", {"-list", QString::fromStdString(pdf)});
        // False as well when the tool could not be started, so a missing pdfimages fails here and
        // not in the reading below.
        ASSERT_TRUE(pdfimages.waitForFinished(60000));
        const std::string list = pdfimages.readAllStandardOutput().toStdString();
        // page num type width height ...: the third data line's first picture.
        std::istringstream lines(list);
        std::string line;
        // The first line read is the header with the column names and the second the rule under
        // it.
        std::getline(lines, line);
        std::getline(lines, line);
        ASSERT_TRUE(std::getline(lines, line)) << list;
        std::istringstream fields(line);
        int page = 0, num = 0, width = 0, height = 0;
        std::string type;
        fields >> page >> num >> type >> width >> height;
        // The page of 2 x 3 inches gives 600 x 900 pixels at 300 dpi and 1200 x 1800 at 600. Two
        // pixels are allowed for rounding.
        EXPECT_NEAR(width, 2 * c.pictureDpi, 2) << list;
        EXPECT_NEAR(height, 3 * c.pictureDpi, 2) << list;
    }
}
