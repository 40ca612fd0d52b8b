// The whole program as the leftovers test starts it, with one document:
//   stay     opens it (typing its password into the password dialog), notes in the marker file
//            that it is ready, saves the window's picture and runs on until it is killed;
//   convert  opens it, converts it to PDF, answers the report, notes the marker and closes as the
//            user would.
//
// usage: leftovers-program <binary dir> <marker file> <screenshot> stay|convert <document> [password]
#include "app/AppDataModule.h"
#include "app/MainForm.h"
#include "app/WinMain.h"
#include "app/dialogs/SecurityForm.h"
#include "platform/skin/SkinButton.h"
#include "tests/app/ScriptedDialogs.h"
#include "tests/engine/DocumentFixtures.h"
#include "platform/vcl/Application.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 6) return 2;
    const std::string bin = argv[1];
    const std::string marker = argv[2];
    const QString screenshot = argv[3];
    const bool convert = std::string(argv[4]) == "convert";
    const QString password = argc > 6 ? argv[6] : "";
    if (fixtures::Run({bin + "/bin/regsvr", "-s", bin + "/lib/QELOfficeComponents.so"}) != 0) return 3;

    std::vector<std::string> arguments = {"Vellumport", argv[5]};
    std::vector<char*> args;
    for (std::string& a : arguments) args.push_back(a.data());
    args.push_back(nullptr);
    int count = static_cast<int>(arguments.size());
    TApplication application(count, args.data());
    application.Initialize();

    bool reported = false;
    dialogstest::ScriptedAnswers answers([&](TForm& form) {
        if (auto* security = dynamic_cast<TfrmCheckSecurity*>(&form)) {
            security->EditPassword->setText(password);
            security->btnOK->Click();
            return 0;
        }
        if (!dynamic_cast<TFormMessageDlg*>(&form)) return static_cast<int>(mrCancel);
        reported = reported || (frmMain && frmMain->Counters().inJob > 0);
        return static_cast<int>(mrDlgCancel);
    });

    bool ready = false;
    bool pressed = false;
    int ticks = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (++ticks > 2400 && frmMain) frmMain->Close();  // four minutes: nobody came
        if (ready || !frmMain || !frmMain->Visible()) return;
        if (frmMain->Documents().Count() < 1 || frmMain->PreparingCount() > 0 || !frmMain->CurrentDocument() ||
            !frmMain->CurrentDocument()->HasState(dsReady))
            return;
        if (convert && !pressed) {
            pressed = true;
            frmMain->SetOutputFolder(fixtures::ScratchDir() + "converted");
            frmMain->btnConvert->click();
            return;
        }
        if (convert && !reported) return;
        ready = true;
        QDir().mkpath(QFileInfo(screenshot).path());
        frmMain->Widget()->grab().save(screenshot);
        std::ofstream(marker) << "ready\n";
        if (convert) frmMain->Close();
    });
    driver.start(100);
    WinMain();
    return ready ? 0 : 1;
}
