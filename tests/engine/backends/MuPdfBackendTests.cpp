#include "engine/backends/FormatCodes.h"
#include "engine/backends/MuPdfBackend.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace engine;

namespace {

std::unique_ptr<MuPdfBackend> OpenOk(const std::string& path, int format)
{
    OpenOutcome outcome;
    auto backend = MuPdfBackend::Open(path, format, "", &outcome);
    EXPECT_EQ(outcome.status, OpenStatus::Opened) << outcome.message;
    return backend;
}

}  // namespace

TEST(MuPdfBackend, CountsRendersAndCountsImagesOfPdfPages)
{
    const auto path = fixtures::WritePdf("three.pdf", {{200, 300, Qt::red, 0}, {400, 100, Qt::blue, 2}, {100, 100, Qt::green, 1}});
    auto doc = OpenOk(path, FormatPdf);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->PageCount(), 3);
    EXPECT_EQ(doc->Permissions(), kAllPermissions);
    const PageSize size = doc->PageSizeAt(1);
    EXPECT_DOUBLE_EQ(size.width, 400);
    EXPECT_DOUBLE_EQ(size.height, 100);
    EXPECT_EQ(doc->PageSizeAt(3).width, 0);  // out of range

    const QImage page = doc->RenderPage(0, 2.0);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width(), 400);
    EXPECT_EQ(page.height(), 600);
    EXPECT_EQ(page.pixelColor(200, 300), QColor(Qt::red));
    EXPECT_TRUE(doc->RenderPage(5, 1.0).isNull());

    EXPECT_EQ(doc->CountImages(0), 0);
    EXPECT_EQ(doc->CountImages(1), 2);
    EXPECT_EQ(doc->CountImages(2), 1);
}

namespace {

// A PDF of objects numbered from 1 (the reader rebuilds the missing cross-reference table);
// a stream's dictionary gets its length.
std::string HandMadePdf(const std::vector<std::pair<std::string, std::string>>& objects)
{
    std::string pdf = "%PDF-1.4\n";
    for (size_t i = 0; i < objects.size(); ++i) {
        const auto& [dictionary, stream] = objects[i];
        pdf += std::to_string(i + 1) + " 0 obj\n<<" + dictionary;
        if (!stream.empty()) pdf += "/Length " + std::to_string(stream.size()) + ">>\nstream\n" + stream + "\nendstream";
        else pdf += ">>";
        pdf += "\nendobj\n";
    }
    return pdf + "trailer\n<</Root 1 0 R>>\n%%EOF\n";
}

}  // namespace

// The quick look at a page never says "no pictures" for a page that draws one, however it is
// drawn, and says it for plain pages of colour or text, whose size it learns on the way.
TEST(MuPdfBackend, TellsPagesWithoutPicturesWithoutReadingThem)
{
    const auto drawn = OpenOk(fixtures::WritePdf("pictures.pdf", {{200, 300, Qt::red, 0}, {400, 100, Qt::blue, 2}}), FormatPdf);
    // Page 1 draws an inline picture, page 2 a picture inside a form, page 3 only a rectangle,
    // page 4 only text.
    const std::string pixel("\x80", 1);
    const auto hidden = OpenOk(
        fixtures::WriteFile("hidden.pdf",
                            HandMadePdf({{"/Type/Catalog/Pages 2 0 R", ""},
                                         {"/Type/Pages/Kids[3 0 R 5 0 R 9 0 R 11 0 R]/Count 4/MediaBox[0 0 100 50]", ""},
                                         {"/Type/Page/Parent 2 0 R/Contents 4 0 R/Resources<<>>", ""},
                                         {"", "q 10 0 0 10 0 0 cm BI /W 1 /H 1 /CS /G /BPC 8 ID " + pixel + " EI Q"},
                                         {"/Type/Page/Parent 2 0 R/Contents 6 0 R/Resources<</XObject<</F 7 0 R>>>>", ""},
                                         {"", "/F Do"},
                                         {"/Type/XObject/Subtype/Form/BBox[0 0 100 50]/Resources<</XObject<</I 8 0 R>>>>",
                                          "q 10 0 0 10 0 0 cm /I Do Q"},
                                         {"/Type/XObject/Subtype/Image/Width 1/Height 1/ColorSpace/DeviceGray"
                                          "/BitsPerComponent 8",
                                          pixel},
                                         {"/Type/Page/Parent 2 0 R/Contents 10 0 R/Resources<<>>", ""},
                                         {"", "0 0 1 rg 0 0 50 50 re f"},
                                         {"/Type/Page/Parent 2 0 R/Contents 12 0 R/Resources<</Font<</F1 13 0 R>>>>", ""},
                                         {"", "BT /F1 12 Tf 5 20 Td (Some text) Tj ET"},
                                         {"/Type/Font/Subtype/Type1/BaseFont/Helvetica", ""}})),
        FormatPdf);
    ASSERT_TRUE(drawn && hidden);
    ASSERT_EQ(hidden->PageCount(), 4);
    struct Row {
        MuPdfBackend* document;
        int page;
        bool mayDraw;
    };
    for (const Row& row : {Row{drawn.get(), 0, false}, Row{drawn.get(), 1, true}, Row{hidden.get(), 0, true},
                           Row{hidden.get(), 1, true}, Row{hidden.get(), 2, false}, Row{hidden.get(), 3, false},
                           Row{drawn.get(), 5, true}}) {
        EXPECT_EQ(row.document->MayDrawImages(row.page), row.mayDraw) << row.page;
        if (row.page >= row.document->PageCount()) continue;
        if (row.mayDraw) {
            EXPECT_GT(row.document->CountImages(row.page), 0) << row.page;
        } else {
            EXPECT_EQ(row.document->CountImages(row.page), 0) << row.page;
        }
    }
    EXPECT_DOUBLE_EQ(drawn->PageSizeAt(1).width, 400);
    EXPECT_DOUBLE_EQ(hidden->PageSizeAt(2).height, 50);
}

TEST(MuPdfBackend, ReadsXpsEpubAndMultiPageTiff)
{
    auto xps = OpenOk(fixtures::WriteXps("one.xps", Qt::blue), FormatXps);
    ASSERT_TRUE(xps);
    EXPECT_EQ(xps->PageCount(), 1);
    EXPECT_EQ(xps->RenderPage(0, 0.5).pixelColor(100, 150), QColor(Qt::blue));

    auto book = OpenOk(fixtures::WriteEpub("book.epub", "Once upon a time."), FormatEpub);
    ASSERT_TRUE(book);
    EXPECT_GE(book->PageCount(), 1);

    auto tiff = OpenOk(fixtures::WriteTiff("pages.tif", {Qt::red, Qt::green, Qt::blue}, 30, 20), FormatTiff);
    ASSERT_TRUE(tiff);
    EXPECT_EQ(tiff->PageCount(), 3);
    const QImage third = tiff->RenderPage(2, 1.0);
    ASSERT_FALSE(third.isNull());
    EXPECT_EQ(third.pixelColor(third.width() / 2, third.height() / 2), QColor(Qt::blue));
    EXPECT_EQ(tiff->CountImages(0), 1);
}

TEST(MuPdfBackend, BrokenDocumentsFailWithAMessage)
{
    const std::vector<std::string> broken = {
        fixtures::WriteFile("garbage.pdf", "%PDF-1.4\nnot really a pdf at all\n"),
        fixtures::WriteFile("cut.xps", "PK\x03\x04 cut short"),
        fixtures::WriteFile("cut.tif", std::string("II*\0\x08", 5)),
    };
    const int formats[] = {FormatPdf, FormatXps, FormatTiff};
    for (size_t i = 0; i < broken.size(); ++i) {
        OpenOutcome outcome;
        auto doc = MuPdfBackend::Open(broken[i], formats[i], "", &outcome);
        EXPECT_FALSE(doc) << broken[i];
        EXPECT_EQ(outcome.status, OpenStatus::Failed) << broken[i];
        EXPECT_FALSE(outcome.message.empty()) << broken[i];
    }
    OpenOutcome outcome;
    EXPECT_FALSE(MuPdfBackend::Open(fixtures::ScratchDir() + "missing.pdf", FormatPdf, "", &outcome));
    EXPECT_EQ(outcome.status, OpenStatus::Failed);
}

TEST(MuPdfBackend, DocumentsRenderFromSeveralThreadsAtOnce)
{
    const auto path = fixtures::WritePdf("threads.pdf", std::vector<fixtures::PdfPage>(6, {300, 300, Qt::magenta, 1}));
    auto doc = OpenOk(path, FormatPdf);
    auto other = OpenOk(path, FormatPdf);
    ASSERT_TRUE(doc && other);
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            MuPdfBackend& d = (t % 2) ? *doc : *other;
            for (int p = 0; p < 6; ++p)
                if (d.RenderPage(p, 0.5).pixelColor(10, 10) == QColor(Qt::magenta) && d.CountImages(p) == 1) ++good;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(good.load(), 24);
}
