// The image-extraction frame: the folder list with its browse item, and the extraction job.
#include "app/frames/ComboBoxCustom.h"
#include "app/frames/FrameExtractImages.h"
#include "app/model/DocumentList.h"
#include "platform/shell/ShellBrowseFolder.h"
#include "tests/app/FramesTestSupport.h"

#include <QCheckBox>
#include <QComboBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;
using framestest::Scratch;
using framestest::Utf8;

namespace {

class ExtractFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = Scratch() + "extract/";
        fs::create_directories(dir_);
        home_ = std::getenv("HOME");
    }
    void TearDown() override
    {
        SetBrowseFolderHandler(nullptr);
        list_.Clear();
        fs::remove_all(dir_);
    }
    // The dialog answers with this folder (nothing: cancelled), and records where it started.
    void AnswerBrowse(std::optional<std::string> folder)
    {
        SetBrowseFolderHandler([this, folder](const BrowseFolderRequest& request) {
            browseStart_ = request.initialFolder;
            return folder;
        });
    }
    std::string Folder(const std::string& name)
    {
        fs::create_directories(dir_ + name);
        return dir_ + name;
    }
    TDocumentInfo* AddDocument(const std::string& name, int16_t format, int images)
    {
        std::ofstream(dir_ + name) << "x";
        TDocumentInfo* doc = list_.AddFile(dir_ + name);
        doc->SetFormat(format);
        doc->ImageCount = images;
        return doc;
    }
    QComboBox* Combo() { return frame_.cmbExtractDestFolder; }
    std::string Text(int index) { return Combo()->itemText(index).toStdString(); }

    std::string dir_, home_, browseStart_;
    CDocumentList list_;
    TFrameExtract frame_{nullptr, nullptr};
};

TEST_F(ExtractFrameTest, StartsWithBrowseDocumentsAndPicturesAndBrowsingKeepsTheListShort)
{
    ASSERT_EQ(Combo()->count(), 3);
    EXPECT_EQ(Text(0), "Browse...");
    EXPECT_EQ(Text(1), "Documents");
    EXPECT_EQ(Text(2), "Pictures");
    EXPECT_EQ(frame_.FolderList()->FolderInfo(1)->special, 1);
    EXPECT_EQ(Combo()->currentIndex(), 1);
    EXPECT_EQ(frame_.GetDestinationFolder(), home_ + "/Documents");

    // Cancelled: back to the folder chosen before, which is where the dialog started.
    AnswerBrowse(std::nullopt);
    Combo()->setCurrentIndex(0);
    EXPECT_EQ(browseStart_, home_ + "/Documents");
    EXPECT_EQ(Combo()->currentIndex(), 1);

    // A folder already listed is selected, not added again.
    AnswerBrowse(home_ + "/Pictures");
    Combo()->setCurrentIndex(0);
    EXPECT_EQ(Combo()->count(), 3);
    EXPECT_EQ(Combo()->currentIndex(), 2);

    // New folders go to the top; the list never holds more than eight items.
    for (int i = 1; i <= 7; ++i) {
        const std::string folder = Folder("chosen" + std::to_string(i));
        AnswerBrowse(folder);
        Combo()->setCurrentIndex(0);
        EXPECT_EQ(Combo()->currentIndex(), 1);
        EXPECT_EQ(frame_.GetDestinationFolder(), folder);
        EXPECT_EQ(Text(1), folder);  // folders the user picks show their full path
    }
    EXPECT_EQ(Combo()->count(), 8);
    EXPECT_EQ(Text(0), "Browse...");
    EXPECT_EQ(Text(7), dir_ + "chosen1");  // the special folders dropped off the end
    EXPECT_EQ(frame_.FolderList()->GetPath(0), "");
    EXPECT_EQ(frame_.FolderList()->GetPath(99), "");
}

TEST_F(ExtractFrameTest, FoldersThatDoNotExistAreRefused)
{
    AnswerBrowse(dir_ + "missing");
    Combo()->setCurrentIndex(0);
    EXPECT_EQ(Combo()->count(), 3);
    EXPECT_EQ(Combo()->currentIndex(), 1);
    EXPECT_EQ(frame_.FolderList()->AddPath(dir_ + "missing", true, true), -1);
}

// A home without documents and pictures folders lists only the browse item, which must still
// open the dialog although choosing it changes nothing.
TEST_F(ExtractFrameTest, BrowseItemWorksWhenItIsTheOnlyItem)
{
    const std::string emptyHome = Folder("empty-home");
    setenv("HOME", emptyHome.c_str(), 1);
    TFrameExtract bare(nullptr, nullptr);
    setenv("HOME", home_.c_str(), 1);
    QComboBox* combo = bare.cmbExtractDestFolder;
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(bare.GetDestinationFolder(), "");

    AnswerBrowse(std::nullopt);
    emit combo->activated(0);
    EXPECT_EQ(browseStart_, "/");
    EXPECT_EQ(combo->currentIndex(), 0);

    const std::string folder = Folder("picked");
    AnswerBrowse(folder);
    emit combo->activated(0);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(bare.GetDestinationFolder(), folder);

    // The usual way: a change to the browse item opens the dialog once, not again on activation.
    int asked = 0;
    SetBrowseFolderHandler([&asked](const BrowseFolderRequest&) {
        ++asked;
        return std::optional<std::string>();
    });
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(combo->currentIndex(), 1);
}

TEST_F(ExtractFrameTest, JobListsDocumentsWithImagesAndEscapesEveryXmlCharacter)
{
    AnswerBrowse(Folder("out"));
    Combo()->setCurrentIndex(0);
    fs::remove_all(dir_ + "out");  // gone again: the job makes it, with its parents

    AddDocument("report.v2.docx", 65, 3);
    AddDocument("plain.pdf", 513, 0);  // no images: left out
    AddDocument("a&b 'c' \"d\" <e>.pdf", 513, 1);
    const std::string destination = dir_ + "out/";
    const std::string expected =
        "<Vellumport><Document><Source filename=\"" + dir_ + "report.v2.docx\" id=\"1\" filetype=\"65\"/>"
        "<Destinations><Destination filename=\"" + destination + "\" filetype=\"2049\"/></Destinations></Document>"
        "<Document><Source filename=\"" + dir_ + "a&amp;b &apos;c&apos; &quot;d&quot; &lt;e&gt;.pdf\" id=\"3\" "
        "filetype=\"513\"/><Destinations><Destination filename=\"" + destination + "\" filetype=\"2049\"/>"
        "</Destinations></Document></Vellumport>";
    EXPECT_EQ(Utf8(frame_.BuildExtractImagesXml(list_)), expected);
    EXPECT_TRUE(fs::is_directory(dir_ + "out"));

    // Picture folders: the file name up to its last dot.
    frame_.chExtractMakeFolder->setChecked(true);
    const std::string job = Utf8(frame_.BuildExtractImagesXml(list_));
    EXPECT_NE(job.find("<Destination filename=\"" + destination + "report.v2/\" filetype=\"2049\"/>"),
              std::string::npos);
    EXPECT_NE(job.find("<Destination filename=\"" + destination + "a&amp;b &apos;c&apos; &quot;d&quot; &lt;e&gt;/\""),
              std::string::npos);
}

TEST_F(ExtractFrameTest, FileNamesWithLineBreaksComeBackWhole)
{
    AnswerBrowse(Folder("out"));
    Combo()->setCurrentIndex(0);
    frame_.chExtractMakeFolder->setChecked(true);
    AddDocument("a\nb\tc.pdf", 513, 1);
    const std::string job = Utf8(frame_.BuildExtractImagesXml(list_));
    EXPECT_NE(job.find("/a&#10;b&#9;c.pdf\""), std::string::npos) << job;
    EXPECT_NE(job.find("out/a&#10;b&#9;c/\""), std::string::npos) << job;
}

TEST_F(ExtractFrameTest, NoJobWithoutImagesOrFolder)
{
    EXPECT_TRUE(frame_.BuildExtractImagesXml(list_).empty());
    const std::string target = Folder("target");
    AnswerBrowse(target);
    Combo()->setCurrentIndex(0);
    fs::remove_all(target);
    AddDocument("plain.pdf", 513, 0);
    EXPECT_TRUE(frame_.BuildExtractImagesXml(list_).empty());
    EXPECT_FALSE(fs::exists(target));  // nothing to write: no folder made
}

}  // namespace
