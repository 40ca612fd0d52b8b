// The last check of a conversion: an output that lost the source's text is not kept.
#include "engine/backends/FormatCodes.h"
#include "engine/convert/ConversionContext.h"
#include "engine/convert/ConversionJob.h"
#include "engine/convert/OutputFile.h"
#include "engine/convert/TextCheck.h"
#include "tests/engine/convert/ConversionTestSupport.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/fixtures/TestOfficePool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace convtest;
using ::testing::HasSubstr;

namespace {

TEST(TextCheck, CountsTheWordsAReaderSees)
{
    struct Row {
        const char* markup;
        size_t words;
    } rows[] = {
        {"<p>Harbour &amp; pier</p>", 3},  // an entity counts as a word: a few too many is harmless
        {"<html><head><title>Not counted</title><style>p{color:red}</style></head><body>One two</body></html>", 2},
        {"<script>var a = 1; var b = 2;</script><p>Three</p>", 1},
        // The pictures of a book are text that nobody reads.
        {"<body><p>Text</p></body><binary id=\"c.jpg\">QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=</binary>", 1},
        {"<p>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80</p>", 2},  // Cyrillic words
        {"<header>Top line</header><unclosed", 2},
    };
    for (const Row& row : rows) EXPECT_EQ(engine::CountMarkupWords(row.markup, 100), row.words) << row.markup;
    EXPECT_EQ(engine::CountWords("one two three four", 2), 2u);
}

// A source of text whose output holds none of it fails and leaves nothing; one that keeps
// the text, and a source without text, pass.
TEST(TextCheck, AnOutputWithoutTheTextIsNotKept)
{
    std::string page;
    for (int n = 0; n < 40; ++n) page += "word" + std::to_string(n) + (n % 8 == 7 ? "\n" : " ");
    const std::string pdf = WriteTextPdf("check-source.pdf", {page});
    const std::string blank = fixtures::WritePdf("check-blank.pdf", {{}});
    const std::string out = MakeFolder("text-check");
    std::atomic<bool> cancel{false};
    struct Row {
        std::string source;
        std::string written;
        bool kept;
    } rows[] = {{pdf, "<html><body><img src=\"page1.png\"></body></html>", false},
                {pdf, "<html><body><p>" + page + "</p></body></html>", true},
                {blank, "<html><body><img src=\"page1.png\"></body></html>", true}};
    for (const Row& row : rows) {
        auto document = std::make_shared<engine::OfficeDocument>(&fixtures::TestOfficePool());
        document->SetTempDirectory(fixtures::ScratchDir());
        ASSERT_EQ(document->Open(row.source), 0) << document->LastError();
        engine::JobDocument job;
        job.destination = out + "page.html";
        job.targetFormat = engine::FormatHtml;
        engine::ConversionContext context{job, document, out, fixtures::TestOfficePool(), cancel, {}};
        {
            engine::OutputFile output(job.destination);
            std::ofstream(output.TempPath()) << row.written;
            const engine::ConversionStatus status = engine::CommitWithText(context, output);
            EXPECT_EQ(status.ok(), row.kept) << row.written;
            if (!row.kept) {
                EXPECT_THAT(status.reason, HasSubstr("almost none of the text"));
            }
        }
        EXPECT_EQ(std::filesystem::exists(job.destination), row.kept);
        std::filesystem::remove(job.destination);
    }
}

}  // namespace
