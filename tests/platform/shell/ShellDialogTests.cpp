/*
 * Checks that the folder dialog behind SHBrowseForFolder refuses a folder that canChoose turns
 * down and returns one it allows. The call blocks in a modal loop, so a driver has to be armed
 * before it and works from a timer inside that loop. The driver leaves its findings in two flags,
 * which the test reads once the call is back.
 */
#include "platform/shell/ShellBrowseFolder.h"
#include "platform/shell/ShellFolder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

namespace {

// Acts on the dialog once it is shown: reports whether OK is enabled, then accepts (which a
// forbidden folder must survive) and cancels if the dialog is still open.
struct DialogDriver {
    bool okEnabled = true;
    bool sawDialog = false;
    void Arm()
    {
        QTimer::singleShot(50, [this] {
            // The dialog may not be up after 50 ms, so the timer is set again until a modal file
            // dialog is found.
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return Arm();
            sawDialog = true;
            if (auto* box = dialog->findChild<QDialogButtonBox*>())
                for (QAbstractButton* b : box->buttons())
                    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                        okEnabled = b->isEnabled();
            // QFileDialog makes accept() protected while QDialog has it public and virtual, so the
            // cast opens access and the override still runs.
            static_cast<QDialog*>(dialog)->accept();  // through the dialog's own accept
            if (dialog->isVisible())
                dialog->reject();
        });
    }
};

TEST(ShellBrowseFolderDialog, ForbiddenFolderCannotBeAccepted)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string allowed = std::string(tmp ? tmp : "/tmp") + "/ok";
    const std::string forbidden = std::string(tmp ? tmp : "/tmp") + "/no";
    std::filesystem::create_directories(allowed);
    std::filesystem::create_directories(forbidden);

    BrowseFolderRequest request;
    request.title = "Choose";
    request.canChoose = [&](const std::string& path) { return path != forbidden; };

    request.initialFolder = forbidden;
    DialogDriver refuse;
    refuse.Arm();
    EXPECT_EQ(SHBrowseForFolder(request), nullptr);
    EXPECT_TRUE(refuse.sawDialog);
    EXPECT_FALSE(refuse.okEnabled);

    request.initialFolder = allowed;
    DialogDriver take;
    take.Arm();
    LPITEMIDLIST pidl = SHBrowseForFolder(request);
    EXPECT_TRUE(take.okEnabled);
    EXPECT_EQ(ShellPathFromIDList(pidl), allowed);
    ILFree(pidl);
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt takes its own arguments out of argc and argv first, and widgets need this object alive
    // while the tests run.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
