// The job text as the application writes it.
#include "engine/convert/ConversionJob.h"
#include "platform/xml/XmlEscape.h"

#include <QString>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using engine::ConversionJob;
using engine::ParseConversionJob;

std::string Task(const std::string& options, int target = 513)
{
    return "<Vellumport><Document><Source filename=\"/docs/a &amp; b.docx\" id=\"7\" filetype=\"65\"/>"
           "<Destinations><Destination filename=\"/out/a &amp; b.pdf\" filetype=\"" +
           std::to_string(target) + "\">" + options + "</Destination></Destinations></Document></Vellumport>";
}

ConversionJob Parse(const std::string& text)
{
    ConversionJob job;
    std::string error;
    EXPECT_TRUE(ParseConversionJob(text, &job, &error)) << error;
    return job;
}

TEST(ConversionJob, ReadsDocumentsAndTheWatermarkWithABareAmpersandInTheFontName)
{
    const ConversionJob job = Parse(Task(
        "<Options><Watermarks><Watermark mode=\"7\" text=\"A &amp; B\"><Attributes font-name=\"Fish & Chips\" "
        "font-size=\"96\" /></Watermark></Watermarks></Options>"));
    ASSERT_EQ(job.documents.size(), 1u);
    const engine::JobDocument& d = job.documents[0];
    EXPECT_EQ(d.id, 7);
    EXPECT_EQ(d.source, "/docs/a & b.docx");
    EXPECT_EQ(d.sourceFormat, 65);
    EXPECT_EQ(d.destination, "/out/a & b.pdf");
    EXPECT_EQ(d.targetFormat, 513);
    EXPECT_THAT(d.options.watermarksXml, ::testing::HasSubstr("font-name=\"Fish &amp; Chips\""));
    EXPECT_THAT(d.options.watermarksXml, ::testing::HasSubstr("text=\"A &amp; B\""));
}

TEST(ConversionJob, ReadsEveryOptionFragmentWithItsBlankRuns)
{
    const std::string b24(24, ' '), b28(28, ' '), b22(22, ' '), b32(32, ' ');
    struct Case {
        std::string fragment;
        std::function<void(const engine::ConversionOptions&)> check;
    } cases[] = {
        {"<PDFOptions><Encryption>" + std::string(36, ' ') + "<OwnerPassword value=\"o&amp;&quot;\"/>" +
             std::string(36, ' ') + "<UserPassword value=\"u\"" + std::string(41, ' ') +
             "print=\" 0\" modify=\"1\" copy=\"0\"/>" + b32 + "</Encryption>" + b28 + "</PDFOptions>",
         [](const auto& o) {
             ASSERT_TRUE(o.security);
             EXPECT_EQ(o.security->ownerPassword, "o&\"");
             EXPECT_EQ(o.security->userPassword, "u");
             EXPECT_FALSE(o.security->allowPrint);
             EXPECT_TRUE(o.security->allowModify);
             EXPECT_FALSE(o.security->allowCopy);
         }},
        {"<JPGOptions><Quality>75</Quality>" + b32 + "</JPGOptions>", [](const auto& o) { EXPECT_EQ(o.jpegQuality, 75); }},
        {"<TIFFOptions>" + b28 + "<Compression>1</Compression>" + b22 + "</TIFFOptions>",
         [](const auto& o) { EXPECT_EQ(o.tiffCompression, 1); }},
        // "No Compression" chosen stays so; only options that say nothing get LZW.
        {"<TIFFOptions>" + b28 + "<Compression>0</Compression>" + b22 + "</TIFFOptions>",
         [](const auto& o) { EXPECT_EQ(o.tiffCompression, 0); }},
        {"<TXTOptions>" + b28 + "<Encoding>2</Encoding>" + b24 + "</TXTOptions>",
         [](const auto& o) { EXPECT_EQ(o.textEncoding, engine::TextEncoding::Ansi); }},
        {"<DocxRendererMode>0</DocxRendererMode>", [](const auto& o) { EXPECT_EQ(o.docxRendererMode, 0); }},
        // Check boxes write "0" when checked.
        {"<EbookOptions><FontEmbed>1</FontEmbed>" + b28 + "<SaveCover>0</SaveCover>" + b28 +
             "<FontEncryption>0</FontEncryption>" + b24 + "</EbookOptions>",
         [](const auto& o) {
             EXPECT_FALSE(o.embedFonts);
             EXPECT_TRUE(o.saveCover);
         }},
        {"<HtmlOptions><ToolbarEmbed>1</ToolbarEmbed>" + b24 + "</HtmlOptions>",
         [](const auto& o) { EXPECT_FALSE(o.htmlToolbar); }},
        {"", [](const auto& o) {
             EXPECT_FALSE(o.security);
             EXPECT_EQ(o.jpegQuality, 100);
             EXPECT_EQ(o.tiffCompression, 1);
             EXPECT_EQ(o.textEncoding, engine::TextEncoding::Utf8);
             EXPECT_TRUE(o.htmlToolbar);
             EXPECT_TRUE(o.watermarksXml.empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        const ConversionJob job = Parse(Task("<Options><Watermarks></Watermarks>" + c.fragment + "</Options>"));
        ASSERT_EQ(job.documents.size(), 1u);
        c.check(job.documents[0].options);
    }
}

TEST(ConversionJob, RefusesTextsThatAreNoJob)
{
    const char* texts[] = {
        "",
        "<Other/>",
        "<Vellumport></Vellumport>",
        "<Vellumport><Document><Source filename=\"a\" id=\"x\" filetype=\"65\"/><Destinations><Destination "
        "filename=\"b\" filetype=\"513\"/></Destinations></Document></Vellumport>",
        "<Vellumport><Document><Source filename=\"a\" id=\"1\" filetype=\"65\"/></Document></Vellumport>",
        "<Vellumport><Document><Source filename=\"a\" id=\"1\" filetype=\"65\"/>",
    };
    // Nesting far past any real watermark is refused, not followed down the stack.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<w>";
    std::vector<std::string> all(std::begin(texts), std::end(texts));
    all.push_back(Task("<Options><Watermarks>" + deep + "</Watermarks></Options>"));
    for (const std::string& text : all) {
        ConversionJob job;
        std::string error;
        EXPECT_FALSE(ParseConversionJob(text, &job, &error)) << text.substr(0, 200);
        EXPECT_FALSE(error.empty());
    }
}

TEST(ConversionJob, FileNamesKeepEveryControlCharacter)
{
    // As the application writes them: tab, line feed, carriage return and the rest as references.
    const ConversionJob job = Parse(
        "<Vellumport><Document><Source filename=\"/in/a&#10;b&#9;c&#13;d&#1;e&#x1F;f\x02g.pdf\" id=\"1\" "
        "filetype=\"65\"/><Destinations><Destination filename=\"/out/x&#10;&#27;y.pdf\" filetype=\"513\">"
        "<Options><Watermarks><Watermark text=\"&#8;mark\"/></Watermarks></Options>"
        "</Destination></Destinations></Document></Vellumport>");
    ASSERT_EQ(job.documents.size(), 1u);
    EXPECT_EQ(job.documents[0].source, "/in/a\nb\tc\rd\x01" "e\x1F" "f\x02g.pdf");
    EXPECT_EQ(job.documents[0].destination, "/out/x\n\x1By.pdf");
    EXPECT_TRUE(job.documents[0].problem.empty());
}

TEST(ConversionJob, FileNamesComeBackByteForByteOrFailAlone)
{
    auto job = [](const std::string& source) {
        return "<Vellumport><Document><Source filename=\"" + source + "\" id=\"1\" filetype=\"65\"/><Destinations>"
               "<Destination filename=\"/out/a.pdf\" filetype=\"513\"/></Destinations></Document>"
               "<Document><Source filename=\"/in/b.pdf\" id=\"2\" filetype=\"65\"/><Destinations>"
               "<Destination filename=\"/out/b.pdf\" filetype=\"513\"/></Destinations></Document></Vellumport>";
    };
    // Noncharacters of the range the control characters borrow, the two XML refuses, and the
    // marks themselves next to controls: raw and as references.
    const struct {
        std::string written;
        std::string read;
    } cases[] = {
        {"/in/\xEF\xB7\x90\xEF\xB7\xAF.pdf", "/in/\xEF\xB7\x90\xEF\xB7\xAF.pdf"},
        {"/in/&#xFDD1;&#64993;.pdf", "/in/\xEF\xB7\x91\xEF\xB7\xA1.pdf"},
        {"/in/\xEF\xB7\x99\xEF\xB7\x91&#1;\xEF\xB7\x9A.pdf", "/in/\xEF\xB7\x99\xEF\xB7\x91\x01\xEF\xB7\x9A.pdf"},
        {"/in/\xEF\xBF\xBE\xEF\xBF\xBF.pdf", "/in/\xEF\xBF\xBE\xEF\xBF\xBF.pdf"},
        {"/in/&#xFFFE;&#xffff;x.pdf", "/in/\xEF\xBF\xBE\xEF\xBF\xBFx.pdf"},
        {"/in/\xEF\xB7\x9D.pdf", "/in/\xEF\xB7\x9D.pdf"},
    };
    for (const auto& c : cases) {
        const ConversionJob read = Parse(job(c.written));
        ASSERT_EQ(read.documents.size(), 2u) << c.written;
        EXPECT_EQ(read.documents[0].source, c.read) << c.written;
        EXPECT_TRUE(read.documents[0].problem.empty()) << c.written;
        EXPECT_EQ(read.documents[1].source, "/in/b.pdf");
    }
    // A name that is no UTF-8 (a name on disk may hold any byte): as the application writes it,
    // through the UTF-16 text the converter is handed, it comes back byte for byte; raw too.
    for (const std::string name : {"/in/caf\xE9.pdf", "/in/\xC0\xAF.pdf", "/in/\xED\xA0\x80\xFF&\x01.pdf",
                                   "/in/\xE9\xEF\xB7\x9D\xEF\xB7\x90.pdf"}) {
        const std::string written = vpxml::EscapeAttribute(name);
        EXPECT_TRUE(QString::fromUtf8(written).toUtf8().toStdString() == written) << "not UTF-8: " << written;
        const std::string handed = QString::fromStdU16String(QString::fromUtf8(job(written)).toStdU16String()).toStdString();
        for (const std::string& text : {handed, job(name)}) {
            const ConversionJob read = Parse(text);
            ASSERT_EQ(read.documents.size(), 2u) << written;
            EXPECT_EQ(read.documents[0].source, name) << written;
            EXPECT_TRUE(read.documents[0].problem.empty()) << read.documents[0].problem;
            EXPECT_TRUE(read.documents[1].problem.empty());
        }
    }
}

TEST(ConversionJob, ABadDocumentFailsOnlyItself)
{
    const std::string good = "<Document><Source filename=\"/in/a.pdf\" id=\"1\" filetype=\"65\"/><Destinations>"
                             "<Destination filename=\"/out/a.pdf\" filetype=\"513\"/></Destinations></Document>";
    const ConversionJob job = Parse(
        "<Vellumport>" + good +
        "<Document><Source filename=\"/in/b.pdf\" id=\"2\" filetype=\"65\"/></Document>"
        "<Document><Source filename=\"/in/c&#0;.pdf\" id=\"3\" filetype=\"65\"/><Destinations>"
        "<Destination filename=\"/out/c.pdf\" filetype=\"513\"/></Destinations></Document>"
        "<Document><Source filename=\"/in/d.pdf\" id=\"?\" filetype=\"65\"/></Document></Vellumport>");
    ASSERT_EQ(job.documents.size(), 3u);  // the one without an id cannot be answered
    EXPECT_TRUE(job.documents[0].problem.empty());
    EXPECT_THAT(job.documents[1].problem, ::testing::HasSubstr("Destination"));
    EXPECT_THAT(job.documents[2].problem, ::testing::HasSubstr("NUL"));
}

// Nesting the reader takes is copied whole, and what follows it is still read; deeper nesting
// is refused (above).
TEST(ConversionJob, NestedWatermarksAreCopiedWhole)
{
    const int depth = 200;
    std::string nested;
    for (int i = 0; i < depth; ++i) nested += "<a>";
    nested += "text";
    for (int i = 0; i < depth; ++i) nested += "</a>";
    const ConversionJob job = Parse(Task("<Options><Watermarks>" + nested + "</Watermarks><JPGOptions><Quality>5"
                                         "</Quality></JPGOptions></Options>"));
    ASSERT_EQ(job.documents.size(), 1u);
    EXPECT_EQ(job.documents[0].options.watermarksXml, "<Watermarks>" + nested + "</Watermarks>");
    EXPECT_EQ(job.documents[0].options.jpegQuality, 5);
}

}  // namespace
