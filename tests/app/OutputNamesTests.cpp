// Output-name profiles and the rename frame: composing names, the frame's presets and example,
// and the conflict rules that make the names of a job unique.
#include "app/frames/FrameRename.h"
#include "app/model/ConvertionParams.h"
#include "app/model/DocumentList.h"
#include "app/model/NameProfileList.h"

#include "Externals/Subprojects/YOXComponents/YOXFileNameEdit.h"
#include "ScriptedDialogs.h"
#include "platform/com/BStr.h"
#include "platform/skin/SkinButton.h"
#include "platform/skin/SkinCheckBox.h"
#include "platform/vcl/Application.h"

#include <QComboBox>
#include <QLabel>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace NameProfiles;
using dialogstest::ScriptedAnswers;

namespace {
std::string Compose(const NameProfile& profile, const std::string& source, int index)
{
    std::u16string name;
    EXPECT_TRUE(profile.ComposeName(vpcom::Utf8ToUtf16(source), index, name));
    return vpcom::Utf16ToUtf8(name);
}

void SetText(NameProfile& profile, int part, const std::string& text)
{
    static_cast<NameItem_Text*>(profile.GetItem(part))->SetText(vpcom::Utf8ToUtf16(text));
}

// A scratch folder with the job's source files and an output folder; removed afterwards.
class NamingJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        root_ = std::filesystem::path(tmp && *tmp ? tmp : std::filesystem::temp_directory_path().c_str()) /
                ("names-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "src");
        std::filesystem::create_directories(root_ / "out");
        params_.Selector = pcAllDocuments;
        params_.AcceptedInputs = TFormatSet{65, 66};
        params_.OutputFolder = (root_ / "out").string();
        params_.OutputExtension = ".pdf";
    }
    void TearDown() override
    {
        documents_.Clear();
        std::filesystem::remove_all(root_);
    }

    void AddDocuments(const std::vector<std::string>& names, int16_t format = 65)
    {
        for (const std::string& name : names) {
            const std::string path = (root_ / "src" / name).string();
            std::ofstream(path) << "x";
            TDocumentInfo* doc = documents_.AddFile(path);
            ASSERT_NE(doc, nullptr);
            doc->SetFormat(format);
        }
    }
    void AddExisting(const std::string& name) { std::ofstream((root_ / "out" / name).string()) << "old"; }

    std::vector<std::string> OutputNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < documents_.Count(); ++i) names.push_back(documents_.Get(i)->Output.name);
        return names;
    }

    std::filesystem::path root_;
    CDocumentList documents_;
    _tagConvertionParams params_;
    TFrameRename frame_{nullptr, nullptr};
};

// Presses an extra button (0 rename, 1 replace, 2 cancel) of the existing-file question, with
// the "for all" box as given; OK for the similar-names notice.
int Answer(TFormMessageDlg& dialog, int extra, bool all)
{
    dialog.CheckBox()->SetChecked(all);
    if (dialog.ButtonCount() == 1) return mrDlgOk;
    dialog.Button(extra)->Click();
    return 0;
}
}  // namespace

TEST(NameProfiles, PresetsComposeNamesFromTheirParts)
{
    NameProfileList presets;
    CreateDefaultProfiles(presets);
    ASSERT_EQ(presets.Count(), 3);
    EXPECT_EQ(presets.Get(0)->GetCaption(), "Original Name");
    EXPECT_EQ(presets.Get(1)->GetCaption(), "Text + Counter");
    EXPECT_EQ(presets.Get(2)->GetCaption(), "Counter + Text");

    EXPECT_EQ(Compose(*presets.Get(0), "/home/u/Docs/Letter.final.docx", 5), "Letter.final");
    SetText(*presets.Get(1), 0, "Converted_Document");
    EXPECT_EQ(Compose(*presets.Get(1), "a.docx", 0), "Converted_Document_001");
    EXPECT_EQ(Compose(*presets.Get(1), "a.docx", 999), "Converted_Document_1000");
    SetText(*presets.Get(2), 1, "Report");
    EXPECT_EQ(Compose(*presets.Get(2), "a.docx", 2), "003_Report");
    // An empty text part alone composes the source's name.
    SetText(*presets.Get(1), 0, "");
    EXPECT_EQ(Compose(*presets.Get(1), "x.docx", 0), "_001");
    NameProfile textOnly;
    textOnly.AddItem(nkText);
    EXPECT_EQ(Compose(textOnly, "/docs/Plan.v2.odt", 0), "Plan.v2");
    EXPECT_EQ(Compose(NameProfile(), "/docs/Plan.odt", 0), "Plan");
}

TEST(NameProfiles, PartsKeepTheirOwnRules)
{
    NameProfile profile;
    EXPECT_EQ(profile.AddItem(2), nullptr);
    EXPECT_EQ(profile.AddItem(7), nullptr);
    EXPECT_EQ(profile.GetCount(), 0);

    NameItem* file = profile.AddItem(nkFileName);
    file->Prefix = "<";
    file->Suffix = ">";
    auto* counter = static_cast<NameItem_Counter*>(profile.AddItem(nkCounter));
    counter->Prefix = "[";
    counter->Suffix = "]";
    counter->Start = 7;
    EXPECT_EQ(Compose(profile, "/a/Book.epub", 3), "Book[010]");  // file name without prefix and suffix
    EXPECT_EQ(counter->GetExample(), "007");

    const std::pair<std::string, std::string> formats[] = {{"", ""}, {"%d", "42"}, {"%5d", "   42"}, {"n%%%04d", "n%0042"},
                                                           {"%s", "%s"}};
    for (const auto& [format, piece] : formats) {
        counter->Format = format;
        counter->Start = 42;
        std::string text;
        EXPECT_TRUE(counter->MakeText("", 0, text));
        EXPECT_EQ(text, "[" + piece + "]") << format;
    }
    EXPECT_EQ(profile.GetItem(2), nullptr);
    EXPECT_EQ(file->GetExample(), "Original Name");
    file->SetCaptions("Nom", "Nom d'origine");
    EXPECT_EQ(file->GetCaption(), "Nom");
    EXPECT_EQ(file->GetExample(), "Nom d'origine");
}

TEST(FrameRename, PresetChoiceSetsTextFieldAndExample)
{
    TFrameRename frame(nullptr, nullptr);
    ASSERT_EQ(frame.cmbPresetName->count(), 3);
    EXPECT_EQ(frame.cmbPresetName->currentIndex(), 0);
    EXPECT_FALSE(frame.txtRenameCaption->Widget()->isEnabled());
    EXPECT_EQ(frame.txtRenameCaption->Text(), "");
    EXPECT_EQ(frame.LabelExample->text().toStdString(), "Original Name");

    frame.cmbPresetName->setCurrentIndex(1);
    EXPECT_TRUE(frame.txtRenameCaption->Widget()->isEnabled());
    EXPECT_EQ(frame.txtRenameCaption->Tag(), 1);
    EXPECT_EQ(frame.txtRenameCaption->Text(), "Converted_Document");
    EXPECT_EQ(frame.LabelExample->text().toStdString(), "Converted_Document_001");

    frame.txtRenameCaption->SetText("Report");
    EXPECT_EQ(frame.LabelExample->text().toStdString(), "Report_001");

    // Choosing a preset again puts the default text back.
    frame.cmbPresetName->setCurrentIndex(2);
    EXPECT_EQ(frame.txtRenameCaption->Tag(), 2);
    EXPECT_EQ(frame.txtRenameCaption->Text(), "Converted_Document");
    EXPECT_EQ(frame.LabelExample->text().toStdString(), "001_Converted_Document");
}

TEST_F(NamingJob, DuplicatesInTheJobGetOneRunningCounterAfterOneNotice)
{
    AddDocuments({"a.docx", "b.docx", "a.doc"});
    auto answers = ScriptedAnswers::ForMessages([](TFormMessageDlg& d) { return Answer(d, 0, false); });
    ASSERT_TRUE(frame_.AssignOutputNames(documents_, params_));
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"a_001", "b", "a_002"}));
    EXPECT_EQ(answers.shown, 1);
}

TEST_F(NamingJob, NamesDifferingOnlyInCaseAreDuplicates)
{
    AddDocuments({"Report.docx", "report.doc", "Other.docx"});
    auto answers = ScriptedAnswers::ForMessages([](TFormMessageDlg& d) { return Answer(d, 0, false); });
    ASSERT_TRUE(frame_.AssignOutputNames(documents_, params_));
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"Report_001", "Report_002", "Other"}));
}

TEST_F(NamingJob, CounterFollowsTheListPositionAndSkipsOtherDocuments)
{
    AddDocuments({"a.docx", "b.docx", "c.docx"});
    AddDocuments({"d.xyz"}, 999);
    documents_.Get(1)->IncludeState(dsError);
    documents_.Get(1)->Output.name = "kept";
    frame_.cmbPresetName->setCurrentIndex(1);

    params_.Selector = 2;
    ASSERT_TRUE(frame_.AssignOutputNames(documents_, params_));
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"", "kept", "Converted_Document_003", ""}));

    params_.Selector = pcAllDocuments;
    ASSERT_TRUE(frame_.AssignOutputNames(documents_, params_));
    EXPECT_EQ(OutputNames(),
              (std::vector<std::string>{"Converted_Document_001", "kept", "Converted_Document_003", ""}));
    params_.Selector = 9;
    EXPECT_TRUE(frame_.AssignOutputNames(documents_, params_));
}

TEST_F(NamingJob, ExistingFilesAreReplacedOrRenamedAsAnswered)
{
    AddDocuments({"x.docx", "y.docx", "z.docx"});
    AddExisting("x.pdf");
    AddExisting("y.pdf");
    AddExisting("y_001.pdf");
    {
        // Replace, for all names: nothing more is asked.
        auto answers = ScriptedAnswers::ForMessages([](TFormMessageDlg& d) {
            EXPECT_TRUE(d.MessageText().find("\"x.pdf\"") != std::string::npos);
            EXPECT_EQ(d.Button(0)->Caption(), "Rename");
            EXPECT_EQ(d.Button(2)->Caption(), "Cancel");
            return Answer(d, 1, true);
        });
        ASSERT_TRUE(frame_.AssignOutputNames(documents_, params_));
        EXPECT_EQ(OutputNames(), (std::vector<std::string>{"x", "y", "z"}));
        EXPECT_EQ(answers.shown, 1);
    }
    {
        // Replace the first, rename the second: taken counter values are skipped.
        std::vector<int> script = {1, 0};
        auto answers = ScriptedAnswers::ForMessages([&](TFormMessageDlg& d) {
            const int extra = script.front();
            script.erase(script.begin());
            return Answer(d, extra, false);
        });
        ASSERT_TRUE(frame_.AssignOutputNames(documents_, params_));
        EXPECT_EQ(OutputNames(), (std::vector<std::string>{"x", "y_002", "z"}));
        EXPECT_EQ(answers.shown, 2);
    }
}

// A rich HTML output is a folder named without an extension: a folder or a file of that name in
// the output folder gets the question a file output gets. For file outputs a folder of the name
// still does not count.
TEST_F(NamingJob, AFolderOutputOfAnExistingNameGetsTheQuestionToo)
{
    AddDocuments({"letter.docx", "memo.docx", "plain.docx"});
    std::filesystem::create_directories(root_ / "out" / "letter");
    AddExisting("memo");
    std::filesystem::create_directories(root_ / "out" / "plain.pdf");
    params_.TargetFormat = 518;
    params_.OutputExtension = "";
    std::vector<std::string> asked;
    auto answers = ScriptedAnswers::ForMessages([&](TFormMessageDlg& d) {
        asked.push_back(d.MessageText());
        return Answer(d, 0, false);
    });
    ASSERT_TRUE(frame_.AssignOutputNames(documents_, params_));
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"letter_001", "memo_001", "plain"}));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("\"letter\""), std::string::npos) << asked[0];

    params_.TargetFormat = 513;
    params_.OutputExtension = ".pdf";
    asked.clear();
    ASSERT_TRUE(frame_.AssignOutputNames(documents_, params_));
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"letter", "memo", "plain"}));
    EXPECT_TRUE(asked.empty());
}

TEST_F(NamingJob, ReplacingNeverLetsTwoDocumentsShareAName)
{
    AddDocuments({"x.docx", "x.doc"});
    AddExisting("x.pdf");
    auto answers = ScriptedAnswers::ForMessages([](TFormMessageDlg& d) { return Answer(d, 1, true); });
    // x is both a duplicate and an existing file: the job's two documents still get two names.
    ASSERT_TRUE(frame_.AssignOutputNames(documents_, params_));
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"x_001", "x_002"}));
}

TEST_F(NamingJob, CancelOrNoFreeCounterStopsTheConversion)
{
    AddDocuments({"a.docx", "a.doc"});
    {
        auto answers = ScriptedAnswers::ForMessages([](TFormMessageDlg&) { return mrDlgCancel; });
        EXPECT_FALSE(frame_.AssignOutputNames(documents_, params_));
        EXPECT_EQ(OutputNames(), (std::vector<std::string>{"a", "a"}));
    }
    documents_.Delete(1);
    AddExisting("a.pdf");
    {
        auto answers = ScriptedAnswers::ForMessages([](TFormMessageDlg& d) { return Answer(d, 2, false); });
        EXPECT_FALSE(frame_.AssignOutputNames(documents_, params_));
    }
    for (int i = 1; i <= 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "a_%03d.pdf", i);
        AddExisting(name);
    }
    {
        auto answers = ScriptedAnswers::ForMessages([](TFormMessageDlg& d) { return Answer(d, 0, false); });
        EXPECT_FALSE(frame_.AssignOutputNames(documents_, params_));
    }
    std::filesystem::remove(root_ / "out" / "a_1000.pdf");
    {
        auto answers = ScriptedAnswers::ForMessages([](TFormMessageDlg& d) { return Answer(d, 0, false); });
        EXPECT_TRUE(frame_.AssignOutputNames(documents_, params_));
        EXPECT_EQ(OutputNames(), (std::vector<std::string>{"a_1000"}));
    }
}

TEST_F(NamingJob, FileNamesWithPatternCharactersAreTakenLiterally)
{
    AddDocuments({"r*.docx"});
    AddExisting("report.pdf");
    auto answers = ScriptedAnswers::ForMessages([](TFormMessageDlg&) { return mrDlgCancel; });
    EXPECT_TRUE(frame_.AssignOutputNames(documents_, params_));
    EXPECT_EQ(answers.shown, 0);
}
