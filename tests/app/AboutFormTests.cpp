// The About window: version texts from the program's version block, the two documents it rolls
// and the buttons that switch between them.
#include "app/dialogs/AboutForm.h"

#include "DataModuleTestSupport.h"
#include "Externals/Subprojects/YOXComponents/YOXDocumentView.h"
#include "app/data/AppDataModule.h"
#include "app/ui/AppSettings.h"
#include "platform/skin/SkinButton.h"
#include "platform/vcl/ActionList.h"
#include "platform/win/VersionInfo.h"
#include "utils/QELRegistry.h"
#include "utils/QELUtilsFiles.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

using datamoduletest::ScratchFolder;
using dialogstest::ScriptedAnswers;

namespace {
const char* const Credits = "{\\rtf1 Credits\\par Many people made this program.\\par}";
const char* const Licence = "{\\rtf1 Licence agreement\\par Use it well.\\par}";

// A copy of the form's state, taken while the window is open. Closing stops the document view, so
// the same questions asked after ShowModal would give other answers.
struct Seen {
    bool creditsEnabled, licenceEnabled, viewEnabled, running;
    std::string fileName;
};

Seen Look(TFormAbout& about)
{
    return {about.btnCredits->Enabled(), about.btnLicense->Enabled(), about.YOXDocumentView->Widget()->isEnabled(),
            about.YOXDocumentView->Running(), about.YOXDocumentView->FileName};
}

// Shows the window and looks at it while it is shown.
Seen ShowAndLook(TFormAbout& about)
{
    // Zeroed, so that everything reads as disabled and stopped if the script is never called.
    Seen seen{};
    // The script stands in for the user: it has to be in place before ShowModal, which calls it
    // with the open form, and its result closes the window.
    ScriptedAnswers script([&](TForm&) {
        seen = Look(about);
        return mrCancel;
    });
    about.ShowModal();
    return seen;
}
}  // namespace

TEST(AboutForm, VersionAndProductFromTheVersionBlock)
{
    TFormAbout about(nullptr);
    ShowAndLook(about);
    const std::string program = win::ProgramPath();
    const std::string version = QELUTILS::GetVersionInfo(program, "FileVersion");
    // Stops here on the fallback version, because the label check below would otherwise just
    // compare the fallback with itself.
    ASSERT_NE(version, "0.0.0.0");  // the test program carries the build's version block
    EXPECT_EQ(about.Caption(), "About " + QELUTILS::GetVersionInfo(program, "ProductName"));
    EXPECT_EQ(about.labVersion->text().toStdString(), "Version  " + version);
    EXPECT_EQ(about.labCopyright->text().toStdString(), "All rights reserved.  Copyright (C) QELHOME");
    // Both halves are rounded down separately: a width of 400 and a label of 101 give 200 - 50 =
    // 150, whereas (400 - 101) / 2 would give 149.
    const int width = about.Widget()->width();
    for (QLabel* label : {about.labVersion, about.labCopyright})
        EXPECT_EQ(label->x(), width / 2 - label->width() / 2) << label->text().toStdString();
}

TEST(AboutForm, ShowsCreditsFirstThenLicenceThenNothing)
{
    ScratchFolder folder;
    const std::string credits = folder.Write("About.rtf", Credits);
    const std::string licence = folder.Write("Licence.rtf", Licence);
    struct Case {
        const char* title;
        std::string credits, licence;
        bool creditsEnabled, licenceEnabled, viewEnabled;
        // The path of the document expected to roll; empty means that none does, and then the file
        // name is not checked.
        std::string shown;
    };
    // Credits come first if they exist, then the licence. In the last case the licence path names
    // a folder, which does not count as a document although it exists.
    const Case cases[] = {
        {"both", credits, licence, true, true, true, credits},
        {"licence only", folder.Path() + "/none.rtf", licence, false, true, true, licence},
        {"neither", "", folder.Path(), false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case needs a new form, because SetDocuments keeps a stored path when the new file
        // is missing. A shared form would carry the documents of the first case into the later
        // ones.
        TFormAbout about(nullptr);
        about.SetDocuments(c.credits, c.licence);
        const Seen seen = ShowAndLook(about);
        EXPECT_EQ(seen.creditsEnabled, c.creditsEnabled);
        EXPECT_EQ(seen.licenceEnabled, c.licenceEnabled);
        EXPECT_EQ(seen.viewEnabled, c.viewEnabled);
        EXPECT_EQ(seen.running, !c.shown.empty());
        if (!c.shown.empty()) {
            EXPECT_EQ(seen.fileName, c.shown);
        }
    }
}

TEST(AboutForm, CreditsRollAndTheButtonsSwitchDocuments)
{
    ScratchFolder folder;
    const std::string credits = folder.Write("About.rtf", Credits);
    const std::string licence = folder.Write("Licence.rtf", Licence);
    TFormAbout about(nullptr);
    about.SetDocuments(credits, licence);
    about.SetDocuments(folder.Path() + "/gone.rtf", "");  // a missing file keeps the stored one
    EXPECT_EQ(about.CreditsPath(), credits);
    EXPECT_EQ(about.LicencePath(), licence);

    ScriptedAnswers script([&](TForm&) {
        TYOXDocumentView& view = *about.YOXDocumentView;
        EXPECT_GT(view.TextHeight(), 0);
        const double start = view.ScrollPos();
        // Ticks are given by hand, so the result does not hang on the clock. The check asks for
        // movement, not for a direction or distance.
        for (int i = 0; i < 10; ++i) view.TimerEvent();
        EXPECT_NE(view.ScrollPos(), start);

        about.btnLicense->Click();
        EXPECT_EQ(view.FileName, licence);
        EXPECT_TRUE(view.Running());
        about.btnCredits->Click();
        EXPECT_EQ(view.FileName, credits);
        EXPECT_TRUE(view.Running());

        // The button stops the view at once, while the script is still running, and sets the modal
        // result. Returning 0 leaves that result alone, so the mrCancel below comes from the
        // button.
        about.btnClose->Click();
        EXPECT_FALSE(view.Running());
        return 0;
    });
    EXPECT_EQ(about.ShowModal(), mrCancel);
}

TEST(AboutForm, AboutActionPassesTheInstalledDocuments)
{
    ScratchFolder folder;
    const std::string credits = folder.Write("About.rtf", Credits);
    const std::string licence = folder.Write("Licence.rtf", Licence);
    // The two values differ in kind: AppPath is a folder in which About.rtf is looked up, while
    // PathToLicence is the full path of the file. Both are written before the module is made, so
    // it finds them whenever it reads them.
    QELRegistry(HKEY_LOCAL_MACHINE, AppSettings::ProductKey).WriteString("AppPath", folder.Path());
    QELRegistry(HKEY_LOCAL_MACHINE, AppSettings::BrandKey).WriteString("PathToLicence", licence);

    TAppDataModule module(nullptr, std::vector<std::string>{});
    std::string shownCredits, shownLicence;
    ScriptedAnswers script([&](TForm& form) {
        // A cast to a reference throws if the action opens some other form, so a wrong window
        // cannot pass unnoticed.
        auto& about = dynamic_cast<TFormAbout&>(form);
        shownCredits = about.CreditsPath();
        shownLicence = about.LicencePath();
        return mrCancel;
    });
    module.Action("actAbout")->Execute();
    // Shows that the action opened one window, and so that the paths compared below were really
    // read from it.
    EXPECT_EQ(script.shown, 1);
    EXPECT_EQ(shownCredits, credits);
    EXPECT_EQ(shownLicence, licence);
}
