// The job text as the application writes it, and outputs that appear whole or not at all.
#include "engine/convert/ConversionJob.h"
#include "engine/convert/OutputFile.h"
#include "platform/win/TempFolder.h"
#include "platform/xml/XmlEscape.h"

#include <QString>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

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

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/outputs/";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string folder_;
};

TEST_F(OutputFileTest, ReplacesTheDestinationOnlyWhenCommitted)
{
    Write(folder_ + "out.pdf", "old");
    {
        engine::OutputFile output(folder_ + "out.pdf");
        ASSERT_TRUE(output.Status().ok());
        Write(output.TempPath(), "half");
    }  // failed: dropped
    EXPECT_THAT(Names(), ::testing::ElementsAre("out.pdf"));
    {
        engine::OutputFile output(folder_ + "out.pdf");
        Write(output.TempPath(), "new");
        EXPECT_TRUE(output.Commit().ok());
    }
    EXPECT_THAT(Names(), ::testing::ElementsAre("out.pdf"));
    std::ifstream in(folder_ + "out.pdf");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
}

TEST_F(OutputFileTest, AnEmptyOutputOrAMissingFolderIsAWriteFailure)
{
    engine::OutputFile empty(folder_ + "empty.pdf");
    EXPECT_EQ(empty.Commit().code, engine::kConversionWriteFailed);
    engine::OutputFile missing(folder_ + "missing/x.pdf");
    EXPECT_EQ(missing.Status().code, engine::kConversionWriteFailed);
    EXPECT_EQ(missing.Commit().code, engine::kConversionWriteFailed);
}

TEST_F(OutputFileTest, ReservedNamesSkipFilesAndPendingOutputs)
{
    Write(folder_ + "p-2.jpg", "the user's");
    std::string first = engine::ReserveFreeName(folder_ + "p", ".jpg", 2);
    EXPECT_EQ(first, folder_ + "p-3.jpg");
    {
        engine::OutputFile pending(first);
        // Another document choosing at the same time gets the next name.
        EXPECT_EQ(engine::ReserveFreeName(folder_ + "p", ".jpg", 2), folder_ + "p-4.jpg");
        engine::OutputFile other(folder_ + "p-4.jpg");
    }
    // Nothing was written: both names are free again.
    EXPECT_EQ(engine::ReserveFreeName(folder_ + "p", ".jpg", 2), folder_ + "p-3.jpg");
    engine::OutputFile release(folder_ + "p-3.jpg");
}

TEST_F(OutputFileTest, AFolderOutputTakesTheOldOnesPlaceBeforeTheOldOneGoes)
{
    std::filesystem::create_directories(folder_ + "viewer/pages");
    Write(folder_ + "viewer/old.html", "old");
    Write(folder_ + "viewer/pages/1.png", "old");
    {
        engine::OutputFile output(folder_ + "viewer", true);
        ASSERT_TRUE(output.Status().ok());
        Write(output.TempPath() + "/index.html", "new");
        ASSERT_TRUE(output.Commit().ok());
    }
    EXPECT_THAT(Names(), ::testing::ElementsAre("viewer"));
    std::vector<std::string> inside;
    for (const auto& e : std::filesystem::directory_iterator(folder_ + "viewer")) inside.push_back(e.path().filename());
    EXPECT_THAT(inside, ::testing::ElementsAre("index.html"));
}

// A run that ends abruptly leaves its temporary outputs; the next run removes those its journal
// names and nothing else.
TEST_F(OutputFileTest, PartialOutputsOfEndedRunsAreClearedFromTheirJournals)
{
    const std::string temp = folder_ + "temp/";
    std::filesystem::create_directories(temp);
    std::filesystem::create_directories(folder_ + ".~viewer.Q1W2E3");
    Write(folder_ + ".~viewer.Q1W2E3/page-1.png", "partial");
    Write(folder_ + ".~report.AB12CD.pdf", "");
    Write(folder_ + "user.pdf", "the user's");
    Write(folder_ + ".~kept.ZZ99ZZ.pdf", "");
    auto journal = [&](const std::string& name, const std::vector<std::string>& paths) {
        std::ofstream out(temp + name, std::ios::binary);
        for (const std::string& p : paths) out << p << '\0';
    };
    journal("outputs-999999999.journal",
            {folder_ + ".~viewer.Q1W2E3", folder_ + ".~report.AB12CD.pdf", folder_ + "user.pdf", "relative/.~x"});
    const std::string living = "outputs-" + std::to_string(::getppid()) + ".journal";  // a run still going
    journal(living, {folder_ + ".~kept.ZZ99ZZ.pdf"});
    // A run of another process namespace, whose id looks ended here, holds its journal's lock.
    Write(folder_ + ".~there.EL5EWH.pdf", "");
    journal("outputs-999999998.journal", {folder_ + ".~there.EL5EWH.pdf"});
    const int elsewhere = ::open((temp + "outputs-999999998.journal").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(elsewhere, LOCK_EX), 0);

    engine::ClearPartialOutputsOfEndedRuns(temp);
    ::close(elsewhere);
    EXPECT_THAT(Names(), ::testing::ElementsAre(".~kept.ZZ99ZZ.pdf", ".~there.EL5EWH.pdf", "temp", "user.pdf"));
    std::vector<std::string> journals;
    for (const auto& e : std::filesystem::directory_iterator(temp)) journals.push_back(e.path().filename());
    EXPECT_THAT(journals, ::testing::UnorderedElementsAre(living, "outputs-999999998.journal"));

    // An old output folder set aside for its replacement comes back when the run ended before the
    // new one took its place, and goes when the new one is there; the journal whose lock is free
    // again is cleared now too.
    std::filesystem::create_directories(folder_ + ".~pages.R5T6Y7.old");
    Write(folder_ + ".~pages.R5T6Y7.old/index.html", "the user's old pages");
    std::filesystem::create_directories(folder_ + ".~pages.R5T6Y7");
    std::filesystem::create_directories(folder_ + "site");
    std::filesystem::create_directories(folder_ + ".~site.U8I9O0.old");
    journal("outputs-999999997.journal", {folder_ + ".~pages.R5T6Y7", folder_ + ".~pages.R5T6Y7.old",
                                          folder_ + ".~site.U8I9O0.old"});
    engine::ClearPartialOutputsOfEndedRuns(temp);
    EXPECT_THAT(Names(), ::testing::ElementsAre(".~kept.ZZ99ZZ.pdf", "pages", "site", "temp", "user.pdf"));
    EXPECT_TRUE(std::filesystem::exists(folder_ + "pages/index.html"));

    // This run notes its own temporary outputs as they are made.
    engine::OutputFile output(folder_ + "noted.pdf");
    ASSERT_TRUE(output.Status().ok());
    const auto privateTemp = win::TempPath();
    ASSERT_TRUE(privateTemp);
    std::ifstream in(*privateTemp + "outputs-" + std::to_string(::getpid()) + ".journal", std::ios::binary);
    const std::string noted(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(noted.find(output.TempPath() + '\0'), std::string::npos);
}

}  // namespace
