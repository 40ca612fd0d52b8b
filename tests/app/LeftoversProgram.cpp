// The whole program as the leftovers test starts it, with one document:
//   stay     opens it (typing its password into the password dialog), notes in the marker file
//            that it is ready, saves the window's picture and runs on until it is killed;
//   convert  opens it, converts it to PDF, answers the report, notes the marker and closes as the
//            user would;
//   close    opens the documents, starts converting them to DOC and closes the window at once:
//            the program must ask, stop the job while the window stays, and name the documents
//            it did not convert; each document is then either converted or named.
//
// usage: leftovers-program <binary dir> <marker file> <screenshot> stay <document> <password>
//        leftovers-program <binary dir> <marker file> <screenshot> convert|close <document>...
#include "app/MainForm.h"
#include "app/WinMain.h"
#include "app/data/AppDataModule.h"
#include "app/dialogs/SecurityForm.h"
#include "platform/skin/SkinButton.h"
#include "tests/app/EndToEndSupport.h"
#include "tests/app/ScriptedDialogs.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "platform/vcl/ActionList.h"
#include "platform/vcl/Application.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 6) return 2;
    const std::string bin = argv[1];
    const std::string marker = argv[2];
    const QString screenshot = argv[3];
    const std::string mode = argv[4];
    const bool convert = mode == "convert";
    const bool close = mode == "close";
    const QString password = mode == "stay" && argc > 6 ? argv[6] : "";
    if (!e2e::RegisterComponents(bin)) return 3;

    std::vector<std::string> arguments = {argv[5]};
    if (close) arguments.insert(arguments.end(), argv + 6, argv + argc);
    const size_t documents = arguments.size();
    e2e::ProgramApplication application(arguments);

    bool reported = false;
    std::vector<std::string> messages;
    bool shownDuringClose = true;
    const std::string output = fixtures::ScratchDir() + "converted";
    dialogstest::ScriptedAnswers answers([&](TForm& form) {
        if (auto* security = dynamic_cast<TfrmCheckSecurity*>(&form)) {
            security->EditPassword->setText(password);
            security->btnOK->Click();
            return 0;
        }
        auto* message = dynamic_cast<TFormMessageDlg*>(&form);
        if (!message) return static_cast<int>(mrCancel);
        if (close) {
            std::fprintf(stderr, "leftovers-program: message: %s\n", message->MessageText().c_str());
            messages.push_back(message->MessageText());
            shownDuringClose = shownDuringClose && frmMain && frmMain->Visible();
            return static_cast<int>(messages.size() == 1 ? mrDlgYes : mrDlgOk);  // yes, stop and close
        }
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
        if (frmMain->Documents().Count() < static_cast<int>(documents) || frmMain->PreparingCount() > 0 ||
            !frmMain->CurrentDocument() || !frmMain->CurrentDocument()->HasState(dsReady))
            return;
        if (close) {
            // Convert, and close while the job runs.
            ready = true;
            if (TAction* toDoc = AppDataModule->Action("actToDOC")) toDoc->Execute();
            frmMain->SetOutputFolder(output);
            frmMain->btnConvert->click();
            if (!AppDataModule->HasState(asConverting)) return;
            e2e::SaveWindowShot(frmMain->Widget(), screenshot);
            std::ofstream(marker) << "converting\n";
            frmMain->Close();
            return;
        }
        if (convert && !pressed) {
            pressed = true;
            frmMain->SetOutputFolder(output);
            frmMain->btnConvert->click();
            return;
        }
        if (convert && !reported) return;
        ready = true;
        QDir().mkpath(QFileInfo(screenshot).path());
        e2e::SaveWindowShot(frmMain->Widget(), screenshot);
        std::ofstream(marker) << "ready\n";
        if (convert) frmMain->Close();
    });
    driver.start(100);
    WinMain();
    if (!close) return ready ? 0 : 1;

    // The question, then the list of what was not converted (when something was not), both
    // while the window showed; every document is either converted or on the list.
    const std::string list = messages.size() > 1 ? messages[1] : std::string();
    int wrong = 0;
    size_t missing = 0;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string name = QFileInfo(QString::fromStdString(arguments[i])).completeBaseName().toStdString();
        const bool converted = QFileInfo::exists(QString::fromStdString(output + "/" + name + ".doc"));
        const bool named = list.find(name + ".docx") != std::string::npos;
        std::printf("leftovers-program: %s: %s\n", name.c_str(), converted ? "converted" : named ? "named" : "lost");
        if (converted == named) ++wrong;
        if (!converted) ++missing;
    }
    if (messages.empty() || messages.size() != (missing ? 2u : 1u) || !shownDuringClose) {
        std::fprintf(stderr, "leftovers-program: expected the question and the list while the window shows\n");
        return 1;
    }
    return wrong == 0 ? 0 : 1;
}
