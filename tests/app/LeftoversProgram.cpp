// The whole program as the leftovers test starts it, with one document:
//   stay     opens it (typing its password into the password dialog), notes in the marker file
//            that it is ready, saves the window's picture and runs on until it is killed;
//   convert  opens it, converts it to PDF, answers the report, notes the marker and closes as the
//            user would;
//   close    opens the documents, starts converting them to DOC and closes the window at once:
//            the program must ask, stop the job while the window stays, and then close without
//            a further word: no document the stop ended is marked failed (a picture of the
//            stopping window is saved beside the screenshot, "-stopping").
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
    bool closeAsked = false;
    std::vector<std::string> markedFailed;  // documents shown as failed after the question
    const auto noteFailed = [&] {
        if (!frmMain) return;
        for (int i = 0; i < frmMain->Documents().Count(); ++i) {
            const TDocumentInfo* document = frmMain->Documents().Get(i);
            // A failed conversion leaves the cross and its error code in place of the progress.
            if (document->HasState(dsConvertFailed) || document->HasState(dsError) || document->Progress < 0)
                markedFailed.push_back(QFileInfo(QString::fromStdString(document->FileName)).fileName().toStdString());
        }
    };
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
            // Once the job has stopped, before the documents go with the window.
            frmMain->OnCloseQuery = [query = frmMain->OnCloseQuery, &noteFailed](TComponent* sender, bool& canClose) {
                query(sender, canClose);
                noteFailed();
            };
            closeAsked = true;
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
    // While the job stops, the window as it shows (a timer of its own: the driver's waits in Close).
    QTimer stopping;
    QObject::connect(&stopping, &QTimer::timeout, [&] {
        if (!closeAsked || !frmMain || !frmMain->Visible()) return;
        noteFailed();
        QString shot = screenshot;
        e2e::SaveWindowShot(frmMain->Widget(), shot.replace(".png", "-stopping.png"));
    });
    stopping.start(50);
    WinMain();
    if (!close) return ready ? 0 : 1;

    // The question, shown while the window showed, and nothing after it.
    for (const std::string& name : markedFailed) std::fprintf(stderr, "leftovers-program: %s is marked failed\n", name.c_str());
    if (messages.size() != 1 || !shownDuringClose) {
        std::fprintf(stderr, "leftovers-program: expected the question alone, while the window shows\n");
        return 1;
    }
    for (const std::string& argument : arguments) {
        const std::string name = QFileInfo(QString::fromStdString(argument)).completeBaseName().toStdString();
        const bool converted = QFileInfo::exists(QString::fromStdString(output + "/" + name + ".doc"));
        std::printf("leftovers-program: %s: %s\n", name.c_str(), converted ? "converted" : "stopped");
    }
    return markedFailed.empty() ? 0 : 1;
}
