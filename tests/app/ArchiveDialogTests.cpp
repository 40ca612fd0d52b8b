// The archive and e-mail dialog: the archive it writes (read back with the ZIP reader), the
// messages after it, and the mail client it starts.
#include "app/dialogs/ArchiveCreateForm.h"

#include "ArchiveTestSupport.h"
#include "app/model/AppMessages.h"

#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using archivetest::ArchiveDialog;
using archivetest::Entry;
using datamoduletest::RecordMessages;
using datamoduletest::Shown;


TEST_F(ArchiveDialog, ListsTheDocumentsAndProposesAnArchiveInTheOutputFolder)
{
    Open(pcArchive);
    EXPECT_EQ(dialog.Caption(), "Create Archive");
    EXPECT_EQ(dialog.ArchivePath(), output + "/report.zip");
    ASSERT_EQ(dialog.lvFiles->topLevelItemCount(), 3);
    QTreeWidgetItem* first = dialog.lvFiles->topLevelItem(0);
    EXPECT_EQ(first->text(0).toStdString(), "report.docx");
    EXPECT_EQ(first->text(1).toStdString(), "11Bytes");
    EXPECT_FALSE(first->text(2).isEmpty());
    EXPECT_EQ(first->checkState(0), Qt::Checked);
    EXPECT_EQ(dialog.lvFiles->currentItem(), first);
    EXPECT_EQ(dialog.lvFiles->headerItem()->text(2).toStdString(), "Modifyed");

    // Typing in the name box does not change the archive; only Browse does.
    dialog.txtArchiveName->setText(QStringLiteral("typed.zip"));
    dialog.ChooseArchivePath = [this](const std::string& proposed) {
        EXPECT_EQ(proposed, output + "/report.zip");
        return output + "/chosen.zip";
    };
    EXPECT_EQ(dialog.ArchivePath(), output + "/report.zip");
    dialog.btnOutputPath->Click();
    EXPECT_EQ(dialog.ArchivePath(), output + "/chosen.zip");
}

TEST_F(ArchiveDialog, ArchiveHoldsTheCheckedDocumentsAtItsRoot)
{
    Open(pcArchive);
    std::vector<Shown> shown;
    auto script = RecordMessages(shown, mrDlgOpenFolder);
    dialog.btnCreate->Click();

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Archive created successfully");
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Open folder", "Create E-mail", "Close"}));
    EXPECT_EQ(shownInFolder, std::vector<std::string>{output + "/report.zip"});
    const std::vector<Entry> entries = archivetest::ReadZip(output + "/report.zip");
    ASSERT_EQ(entries.size(), 3u);
    const std::pair<const char*, const char*> expected[] = {
        {"report.docx", "report text"}, {"Überblick.pdf", "%PDF pages"}, {"report.docx", "other"}};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].first);
        EXPECT_EQ(entries[i].content, expected[i].second);
        EXPECT_FALSE(entries[i].encrypted);
    }
    EXPECT_TRUE(mailed.empty());
}

// The archive is the user's file, as the conversion's outputs are: its mode follows the umask.
TEST_F(ArchiveDialog, TheArchiveModeFollowsTheUmask)
{
    for (const mode_t mask : {022, 077, 027}) {
        Open(pcArchive);
        std::vector<Shown> shown;
        auto script = RecordMessages(shown, mrDlgCancel);
        const mode_t before = ::umask(mask);
        dialog.btnCreate->Click();
        ::umask(before);
        struct stat info {};
        ASSERT_EQ(::stat(dialog.ArchivePath().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask) << std::oct << mask;
        std::filesystem::remove(dialog.ArchivePath());
    }
}

TEST_F(ArchiveDialog, NothingCheckedOrNoFolderWritesNothing)
{
    Open(pcArchive);
    for (int i = 0; i < 3; ++i) dialog.lvFiles->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    std::vector<Shown> shown;
    auto script = RecordMessages(shown, mrDlgOk);
    dialog.btnCreate->Click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "No files selected");
    EXPECT_FALSE(std::filesystem::exists(dialog.ArchivePath()));

    dialog.lvFiles->topLevelItem(0)->setCheckState(0, Qt::Checked);
    dialog.ChooseArchivePath = [this](const std::string&) { return output + "/missing/a.zip"; };
    dialog.btnOutputPath->Click();
    dialog.btnCreate->Click();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "Archive not created");
    EXPECT_TRUE(std::filesystem::is_empty(output));
}

TEST_F(ArchiveDialog, ASecondClickWhileWritingDoesNothing)
{
    Open(pcArchive);
    std::vector<Shown> shown;
    auto script = RecordMessages(shown, mrDlgCancel);
    bool clickedWhileWriting = false;
    // The writer processes window messages between files: the second click arrives then.
    QTimer::singleShot(0, [&] {
        clickedWhileWriting = true;
        dialog.btnCreate->Click();
    });
    dialog.btnCreate->Click();
    ASSERT_TRUE(clickedWhileWriting);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(archivetest::ReadZip(dialog.ArchivePath()).size(), 3u);
}

TEST_F(ArchiveDialog, EmailModeHandsTheCheckedFilesToTheMailClient)
{
    // The desktop's mail client stands in as a script that records its arguments.
    const std::string bin = folder.Path() + "/bin";
    const std::string record = folder.Path() + "/mail-args";
    std::filesystem::create_directories(bin);
    {
        std::ofstream script(bin + "/xdg-email");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << record << ".part\"\nmv \""
               << record << ".part\" \"" << record << "\"\n";
    }
    std::filesystem::permissions(bin + "/xdg-email", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (bin + ":" + path).c_str(), 1);

    TfrmCreateArchive mail(nullptr);
    mail.Setup(pcArchiveEmail, &documents, output);
    mail.Form_OnShow(&mail);
    EXPECT_EQ(mail.Caption(), "Create Email");
    EXPECT_FALSE(mail.PanelArchiveParams->isVisibleTo(mail.Widget()));
    EXPECT_EQ(mail.PanelListView->geometry().bottom(), mail.PanelArchiveParams->geometry().bottom());
    mail.lvFiles->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    mail.btnCreate->Click();
    setenv("PATH", path.c_str(), 1);

    // The client runs on its own; wait for its record within a generous bound.
    for (int i = 0; i < 3000 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::stringstream arguments;
    arguments << in.rdbuf();
    EXPECT_EQ(arguments.str(), "--attach\n" + documents.Get(0)->FileName + "\n--attach\n" +
                                   documents.Get(2)->FileName + "\n");
    EXPECT_FALSE(std::filesystem::exists(output + "/report.zip"));
}
