// The last check of a conversion: an output that lost the source's text is not kept.
#include "engine/backends/FormatCodes.h"
#include "engine/convert/ConversionContext.h"
#include "engine/convert/ConversionJob.h"
#include "engine/convert/EpubFinisher.h"
#include "engine/convert/OutputFile.h"
#include "engine/convert/TextCheck.h"
#include "tests/engine/convert/ConversionTestSupport.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/fixtures/TestOfficePool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace convtest;
using ::testing::HasSubstr;

namespace {

TEST(TextCheck, CountsTheWordsAReaderSees)
{
    using engine::Markup;
    struct Row {
        std::string markup;
        Markup kind;
        size_t words;
    } rows[] = {
        // A reference is the character it stands for: spaces and signs are no words.
        {"<p>Harbour &amp; pier</p>", Markup::Html, 2},
        {"<p>&nbsp;</p><p>&#160;</p><p>&gt;</p><p>&#x2014;</p>", Markup::Html, 0},
        {"<p>caf&eacute; na&#239;ve &#x6E2F;&#26519;</p>", Markup::Html, 4},
        {"<p>Fish &chips; &amp no reference</p>", Markup::Html, 5},
        {"<html><head><title>Not counted</title><style>p{color:red}</style></head><body>One two</body></html>",
         Markup::Html, 2},
        {"<script>var a = 1; var b = 2;</script><p>Three</p>", Markup::Html, 1},
        // An element that closes itself hides nothing; only the exact names hide.
        {"<script src=\"a.js\"/><p>Kept words here</p><script>hidden()</script>", Markup::Html, 3},
        {"<head-note>A note</head-note><scripture>Read it</scripture>", Markup::Html, 4},
        {"<p><![CDATA[Raw <text> & more]]></p>", Markup::Html, 3},
        {"<!-- a comment --><p>Seen</p>", Markup::Html, 1},
        // The pictures of a book are text that nobody reads; its inline styles hold text.
        {"<body><p>Text <style name=\"small\">in style</style></p></body><binary id=\"c.jpg\">QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=</binary>",
         Markup::FictionBook, 3},
        {"<p>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80</p>", Markup::Html, 2},  // Cyrillic words
        {"<header>Top line</header><unclosed", Markup::Html, 2},
        // A word-processing document's text is in its runs; the figures of its layout are no words.
        {"<w:body><w:p><wp:anchor><wp:posOffset>1270</wp:posOffset><wp:extent cx=\"9\" cy=\"9\"/></wp:anchor>"
         "<w:r><w:t xml:space=\"preserve\">Two words</w:t></w:r><w:r><w:tab/><w:t>&amp; three</w:t></w:r></w:p></w:body>",
         Markup::WordprocessingML, 3},
        {"<office:text><text:p>Open document <text:s/>text</text:p></office:text>", Markup::OpenDocument, 3},
    };
    for (const Row& row : rows) EXPECT_EQ(engine::CountMarkupWords(row.markup, 100, row.kind), row.words) << row.markup;
    // A character of a script written without spaces is a word; marks belong to their letter.
    const struct {
        const char* text;
        size_t words;
    } texts[] = {{"one two three four", 4},
                 {"Tokyo \xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\xAE\xE5\xA1\x94\xE3\x80\x82", 5},  // Tokyo 東京の塔。
                 {"\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5", 4},  // สวัสดี
                 {"caf\xE9 cr\xE8me", 2}};  // Windows-1252 letters
    for (const auto& row : texts) EXPECT_EQ(engine::CountWords(row.text, 100), row.words) << row.text;
    EXPECT_EQ(engine::CountWords("one two three four", 2), 2u);
}

// A source of text whose output holds none of it fails and leaves nothing: pictures only,
// empty paragraphs, a PDF that cannot be read. One that keeps the text, and a source without
// text, pass.
TEST(TextCheck, AnOutputWithoutTheTextIsNotKept)
{
    std::string page;
    for (int n = 0; n < 40; ++n) page += "word" + std::to_string(n) + (n % 8 == 7 ? "\n" : " ");
    const std::string pdf = WriteTextPdf("check-source.pdf", {page});
    const std::string blank = fixtures::WritePdf("check-blank.pdf", {{}});
    const std::string out = MakeFolder("text-check");
    std::atomic<bool> cancel{false};
    std::string empty;
    for (int n = 0; n < 200; ++n) empty += "<p>&nbsp;</p><p>&#160;</p>\n";
    struct Row {
        std::string source;
        int target;
        std::string written;
        bool kept;
        const char* why;  // of a refusal
    } rows[] = {{pdf, engine::FormatHtml, "<html><body><img src=\"page1.png\"></body></html>", false, "almost none of the text"},
                {pdf, engine::FormatHtml, "<html><body>" + empty + "</body></html>", false, "almost none of the text"},
                // Refused as unreadable before its text is looked at; the text check alone counts none.
                {pdf, engine::FormatPdf, "%PDF-1.7\n" + page, false, "does not read back whole"},
                {pdf, engine::FormatHtml, "<html><body><p>" + page + "</p></body></html>", true, ""},
                {blank, engine::FormatHtml, "<html><body><img src=\"page1.png\"></body></html>", true, ""}};
    for (const Row& row : rows) {
        auto document = std::make_shared<engine::OfficeDocument>(&fixtures::TestOfficePool());
        document->SetTempDirectory(fixtures::ScratchDir());
        ASSERT_EQ(document->Open(row.source), 0) << document->LastError();
        engine::JobDocument job;
        job.destination = out + (row.target == engine::FormatPdf ? "page.pdf" : "page.html");
        job.targetFormat = row.target;
        engine::ConversionContext context{job, document, out, fixtures::TestOfficePool(), cancel, {}};
        {
            engine::OutputFile output(job.destination);
            std::ofstream(output.TempPath()) << row.written;
            if (row.target == engine::FormatPdf) {
                EXPECT_THAT(engine::CheckKeepsText(context, output.TempPath()).reason, HasSubstr("almost none of the text"));
            }
            const engine::ConversionStatus status = engine::CommitWithText(context, output);
            EXPECT_EQ(status.ok(), row.kept) << row.written;
            if (!row.kept) {
                EXPECT_THAT(status.reason, HasSubstr(row.why));
            }
        }
        EXPECT_EQ(std::filesystem::exists(job.destination), row.kept);
        std::filesystem::remove(job.destination);
    }
}

// The maker of a book that keeps its text.
class BookWithText final : public engine::TargetConverter {
public:
    explicit BookWithText(std::string text) : text_(std::move(text)) {}
    engine::ConversionStatus Convert(const engine::ConversionContext& context) override
    {
        std::filesystem::copy_file(fixtures::WriteEpub("text-check-made.epub", text_), context.job.destination,
                                   std::filesystem::copy_options::overwrite_existing);
        return engine::ConversionStatus::Ok();
    }

private:
    std::string text_;
};

// calibre writes the finished book anew (the cover, the fonts): that book is checked too.
TEST(TextCheck, TheFinishedBookIsCheckedToo)
{
    std::string page;
    for (int n = 0; n < 40; ++n) page += "word" + std::to_string(n) + (n % 8 == 7 ? "\n" : " ");
    const std::string pdf = WriteTextPdf("check-book-source.pdf", {page});
    const std::string out = MakeFolder("text-check-book");
    // A calibre that loses the text of the book it finishes.
    const std::string empty = fixtures::WriteEpub("text-check-empty.epub", "");
    std::filesystem::create_directories(out + "bin");
    std::ofstream(out + "bin/ebook-convert") << "#!/bin/sh\ncp '" << empty << "' \"$2\"\n";
    std::filesystem::permissions(out + "bin/ebook-convert", std::filesystem::perms::owner_all);

    auto document = std::make_shared<engine::OfficeDocument>(&fixtures::TestOfficePool());
    document->SetTempDirectory(fixtures::ScratchDir());
    ASSERT_EQ(document->Open(pdf), 0) << document->LastError();
    engine::JobDocument job;
    job.destination = out + "book.epub";
    job.targetFormat = engine::FormatEpub;
    job.options.embedFonts = true;
    std::atomic<bool> cancel{false};
    engine::ConversionContext context{job, document, out, fixtures::TestOfficePool(), cancel, {}};
    const engine::ConversionStatus status =
        engine::EpubConverter(std::make_unique<BookWithText>(page), out + "bin/ebook-convert").Convert(context);
    EXPECT_FALSE(status.ok());
    EXPECT_THAT(status.reason, HasSubstr("almost none of the text"));
    EXPECT_FALSE(std::filesystem::exists(job.destination));
}

}  // namespace
