// The conversion task written for the universal converter.
#include "app/model/DocumentList.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string Utf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

class TaskXmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        dir_ = fs::path(tmp ? tmp : "/tmp") / ("taskxml-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        params_.OutputFolder = "/out";
        params_.OutputExtension = ".pdf";
        params_.TargetFormat = 513;
        params_.AcceptedInputs = {65, 68};
        params_.Selector = pcAllDocuments;
    }
    void TearDown() override { fs::remove_all(dir_); }
    // A document named name (in the scratch folder), with format and output name.
    TDocumentInfo* Add(const std::string& name, int16_t format = 65, const std::string& output = "") {
        fs::path p = dir_ / name;
        std::ofstream(p) << "x";
        TDocumentInfo* doc = list_.AddFile(p.string());
        EXPECT_NE(doc, nullptr);
        doc->SetFormat(format);
        doc->Output.name = output.empty() ? fs::path(name).stem().string() : output;
        return doc;
    }
    std::string Dir() const { return dir_.string(); }

    fs::path dir_;
    CDocumentList list_;
    _tagConvertionParams params_;
};

TEST_F(TaskXmlTest, WritesTheExactLayoutAndSkipsErrorsAndForeignFormats) {
    Add("a.docx", 65);
    Add("b.docx", 65)->IncludeState(dsError);
    Add("c.rtf", 68)->IncludeState(dsPreparing);  // still being prepared: written all the same
    Add("d.doc", 66);                              // not accepted by the target
    params_.OptionsXml = u"<Options><Watermarks></Watermarks></Options>";

    const std::string task = Utf8(list_.GetConversionXml(&params_));
    const std::string expected =
        "<Vellumport>"
        "<Document><Source filename=\"" + Dir() + "/a.docx\" id=\"1\" filetype=\"65\"/>"
        "<Destinations><Destination filename=\"/out/a.pdf\" filetype=\"513\">"
        "<Options><Watermarks></Watermarks></Options></Destination></Destinations></Document>"
        "<Document><Source filename=\"" + Dir() + "/c.rtf\" id=\"3\" filetype=\"68\"/>"
        "<Destinations><Destination filename=\"/out/c.pdf\" filetype=\"513\">"
        "<Options><Watermarks></Watermarks></Options></Destination></Destinations></Document>"
        "</Vellumport>";
    EXPECT_EQ(task, expected);
    // The folder was given its separator in the caller's record; outputs were reset.
    EXPECT_EQ(params_.OutputFolder, "/out/");
    for (int i = 0; i < list_.Count(); ++i) {
        EXPECT_EQ(list_.Get(i)->Output.filetype, 0);
        EXPECT_TRUE(list_.Get(i)->Output.path.empty());
        EXPECT_TRUE(list_.Get(i)->Output.options.empty());
        EXPECT_FALSE(list_.Get(i)->HasState(dsQueued));  // writing marks nothing
    }
}

TEST_F(TaskXmlTest, SelectorsChooseOneOrNone) {
    Add("a.docx");
    Add("b.docx");
    Add("c.docx");
    struct Case {
        int32_t selector;
        const char* ids;  // the ids written, "" for an empty task
    } cases[] = {{pcNoDocument, ""}, {3, ""}, {-5, ""}, {1, "2"}, {0, "1"}, {pcAllDocuments, "123"}};
    for (const auto& c : cases) {
        params_.Selector = c.selector;
        const std::string task = Utf8(list_.GetConversionXml(&params_));
        std::string ids;
        for (size_t at = task.find(" id=\""); at != std::string::npos; at = task.find(" id=\"", at + 1))
            ids += task[at + 5];
        EXPECT_EQ(ids, c.ids) << c.selector;
        if (ids.empty()) {
            EXPECT_EQ(task, "") << c.selector;  // not even an empty root
        }
    }
    EXPECT_EQ(list_.GetConversionXml(nullptr), u"");
}

TEST_F(TaskXmlTest, EveryValueIsEscapedAndOptionsAreInsertedAsTheyAre) {
    // Linux names may hold every XML special character; none of them may change the task.
    Add("R&D's \"<x>\" 10%; a.docx", 65, "R&D's \"<x>\" 10%; a");
    params_.OutputFolder = "/out/<q>";
    params_.OptionsXml = u"<Options><Watermarks><Watermark text=\"A &amp; B\"/></Watermarks></Options>";
    const std::string task = Utf8(list_.GetConversionXml(&params_));
    EXPECT_NE(task.find("filename=\"" + Dir() + "/R&amp;D&apos;s &quot;&lt;x&gt;&quot; 10%; a.docx\""),
              std::string::npos)
        << task;
    EXPECT_NE(task.find("filename=\"/out/&lt;q&gt;/R&amp;D&apos;s &quot;&lt;x&gt;&quot; 10%; a.pdf\""),
              std::string::npos)
        << task;
    EXPECT_NE(task.find("<Watermark text=\"A &amp; B\"/>"), std::string::npos);  // not escaped twice
    EXPECT_EQ(task.find("&amp;amp;"), std::string::npos);
}

TEST_F(TaskXmlTest, NonAsciiNamesSurviveUnchanged) {
    Add("Überblick – 概要 📄.docx", 65, "Überblick – 概要 📄");
    params_.OutputFolder = "/out/Résumé";
    const std::u16string task = list_.GetConversionXml(&params_);
    EXPECT_NE(task.find(u"/Überblick – 概要 📄.docx\""), std::u16string::npos);
    EXPECT_NE(task.find(u"filename=\"/out/Résumé/Überblick – 概要 📄.pdf\""), std::u16string::npos);
    EXPECT_EQ(task.find(u'?'), std::u16string::npos);
}

TEST_F(TaskXmlTest, ControlCharactersInNamesAreWrittenAsReferences) {
    // A reader turns a raw tab, line feed or carriage return in a value into a blank.
    Add("a\nb\tc\rd\x01" "e.docx", 65, "a\nb\tc\rd\x01" "e");
    const std::string task = Utf8(list_.GetConversionXml(&params_));
    EXPECT_NE(task.find("/a&#10;b&#9;c&#13;d&#1;e.docx\""), std::string::npos) << task;
    EXPECT_NE(task.find("filename=\"/out/a&#10;b&#9;c&#13;d&#1;e.pdf\""), std::string::npos) << task;
    for (char c : task) EXPECT_GE(static_cast<unsigned char>(c), 0x20u);
}

// A name on disk may hold bytes that are no UTF-8: each reaches the converter as a reference it
// reads back as that byte, never as U+FFFD (which would name another file).
TEST_F(TaskXmlTest, BytesThatAreNoUtf8AreWrittenAsReferences) {
    Add("caf\xE9 \xFF.docx", 65, "caf\xE9 \xFF");
    const std::u16string task = list_.GetConversionXml(&params_);
    EXPECT_EQ(task.find(u'\uFFFD'), std::u16string::npos);
    const std::string text = Utf8(task);
    EXPECT_NE(text.find("/caf&#xDCE9; &#xDCFF;.docx\""), std::string::npos) << text;
    EXPECT_NE(text.find("filename=\"/out/caf&#xDCE9; &#xDCFF;.pdf\""), std::string::npos) << text;
}

TEST(EscapeXmlTextTest, EscapesTheFiveCharactersOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a&b", "a&amp;b"}, {"it's", "it&apos;s"}, {"\"q\"", "&quot;q&quot;"}, {"<a>", "&lt;a&gt;"},
        {"50%;#", "50%;#"}, {"&amp;", "&amp;amp;"}, {"", ""}, {"é/ü", "é/ü"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeXmlText(c.in), c.out) << c.in;
}

TEST(OutputPathTest, FolderNamePartAndExtension) {
    _tagConvertionParams params;
    params.OutputFolder = "/out/";
    params.OutputExtension = ".docx";
    EXPECT_EQ(CDocumentList::MakeOutputPath(params, "report"), "/out/report.docx");
    EXPECT_EQ(CDocumentList::MakeOutputPath(params, "../../etc/report"), "/out/report.docx");
}

}  // namespace
