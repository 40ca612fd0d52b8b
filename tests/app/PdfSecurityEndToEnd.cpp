// The whole program under a real X server refuses protected PDF output without an owner
// password: with "Permisions" ticked, restrictions chosen and the owner password empty, Convert
// shows the security frame's message and writes nothing; so it does when the owner password's
// confirmation differs; with an owner password typed twice the same conversion runs and its PDF
// asks for it.
//
// usage: pdf-security-e2e <binary dir> <screenshot folder>
#include "app/MainForm.h"
#include "app/WinMain.h"
#include "app/data/AppDataModule.h"
#include "app/frames/FrameFormatSettings.h"
#include "app/frames/FrameSecurity.h"
#include "app/ui/MessageDlg.h"
#include "tests/app/EndToEndSupport.h"
#include "tests/app/ScriptedDialogs.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "platform/vcl/Application.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {
int Fail(const std::string& why)
{
    std::fprintf(stderr, "pdf-security-e2e: %s\n", why.c_str());
    return 1;
}

std::vector<std::string> Pdfs(const std::string& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".pdf") found.push_back(entry.path().string());
    return found;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return Fail("usage: pdf-security-e2e <binary dir> <screenshot folder>");
    const std::string bin = argv[1];
    const QString shots = argv[2];
    if (!e2e::RegisterComponents(bin))
        return Fail("the components could not be registered");
    const std::string pdf = fixtures::WritePdf("plan.pdf", {{300, 400, Qt::white}, {300, 400, Qt::white}});
    const std::string output = fixtures::ScratchDir() + "protected";

    std::vector<std::string> arguments = {pdf};
    e2e::ProgramApplication application(arguments);

    std::vector<std::string> messages;
    dialogstest::ScriptedAnswers answers = dialogstest::ScriptedAnswers::ForMessages([&](TFormMessageDlg& dialog) {
        messages.push_back(dialog.MessageText());
        std::fprintf(stderr, "pdf-security-e2e: message: %s\n", dialog.MessageText().c_str());
        return mrDlgCancel;  // the report after the conversion: closed
    });

    enum { Waiting, Refused, Converting, Done } stage = Waiting;
    std::string failure;
    bool focusedOwner = false;
    int ticks = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (++ticks > 2400) {
            failure = "timed out";
            if (frmMain) frmMain->Close();
            return;
        }
        if (!frmMain || !frmMain->Visible() || !AppDataModule) return;
        if (frmMain->Documents().Count() < 1 || frmMain->PreparingCount() > 0) return;
        TFrameSecurity* security = frmMain->FrameAdditional->FrameSecurity;
        switch (stage) {
        case Waiting: {
            // The settings panel has opened (it slides open): the security frame shows whole.
            if (security->chAllowCopy->visibleRegion().boundingRect().height() < security->chAllowCopy->height()) return;
            frmMain->SetOutputFolder(output);
            security->chSecurityEnabled->click();
            security->txtUserPass->setText("reader");
            security->txtUserPassConfirm->setText("reader");
            security->chAllowPrint->setChecked(true);
            security->chAllowCopy->setChecked(true);
            const size_t before = messages.size();
            frmMain->btnConvert->click();
            if (messages.size() != before + 1) failure = "Convert showed no message";
            else if (AppDataModule->HasState(asConverting)) failure = "the conversion started all the same";
            // The window's focus (the window itself need not be active without a window manager).
            focusedOwner = security->txtOwnerPass->window()->focusWidget() == security->txtOwnerPass;
            stage = Refused;
            return;
        }
        case Refused:
            e2e::SaveWindowShot(frmMain->Widget(), shots + "/permissions-without-owner.png");
            // Mistyped in its confirmation, the owner password is refused too: the PDF would open
            // with neither what the user meant nor what they typed twice.
            security->txtOwnerPass->setText("keeper");
            security->txtOwnerPassConfirm->setText("keepr");
            frmMain->btnConvert->click();
            if (messages.size() != 2 || messages.back().find("owner password and its confirmation") == std::string::npos)
                failure = "a mistyped confirmation was not refused by name";
            else if (AppDataModule->HasState(asConverting)) failure = "the conversion started with a mistyped confirmation";
            messages.pop_back();
            security->txtOwnerPassConfirm->setText("keeper");
            frmMain->btnConvert->click();
            stage = Converting;
            return;
        case Converting:
            if (AppDataModule->HasState(asConverting) || Pdfs(output).empty() || messages.size() < 2) return;
            stage = Done;
            frmMain->Close();
            return;
        case Done: return;
        }
    });
    driver.start(100);
    QDir().mkpath(shots);
    WinMain();

    if (!failure.empty()) return Fail(failure);
    if (stage != Done) return Fail("the conversion with an owner password did not end");
    if (messages.empty() || messages.front().find("owner") == std::string::npos)
        return Fail("the refusal did not ask for the owner password");
    if (!focusedOwner) return Fail("the owner password box did not get the focus");
    const std::vector<std::string> written = Pdfs(output);
    if (written.size() != 1) return Fail("expected one PDF after the second Convert");
    // The PDF is encrypted: opened without a password, it is refused.
    if (fixtures::Run({"qpdf", "--requires-password", written.front()}) != 0)
        return Fail(written.front() + " is not protected");
    std::printf("pdf-security-e2e: refused without an owner password, protected with one\n");
    return 0;
}
