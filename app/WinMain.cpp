#include "app/WinMain.h"

#include "app/ExceptionModule.h"
#include "app/MainForm.h"
#include "app/data/AppDataModule.h"
#include "app/data/DocumentPrint.h"
#include "app/dialogs/SplashForm.h"
#include "app/ui/LanguageDataModule.h"
#include "app/ui/SkinDataModule.h"
#include "platform/process/OpenFileLimit.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Exception.h"

#include <string>

bool ConversionObjectsReady = false;

namespace {
constexpr int kPrintJobsGraceMs = 60000;

// The named mutex "QELMEDIA" of the maker's programs. Nothing waits for it or checks whether it
// existed, so a second copy starts like the first; a name held for the process's life stands in.
void CreateStartMutex(const char* name)
{
    static std::string heldName;
    heldName = name;
}

// The application's exception display; should it fail as well, the start still ends with 0.
void ShowStartException(const Exception& e)
{
    try {
        TfrmSplash::CloseSplash(false);  // the message must not sit behind the picture
        Application->ShowException(e);
    } catch (...) {
    }
}
}  // namespace

int WinMain()
{
    if (!Application) return 0;
    // Each open document holds descriptors for its life: a few hundred reach the 1024 a desktop
    // session gives. Should the system refuse, the documents that meet the limit fail alone.
    proc::RaiseOpenFileLimit();
    try {
        CreateStartMutex("QELMEDIA");
        Application->Initialize();
        Application->SetTitle("QEL Vellumport");
        Application->CreateForm(QELExceptionModule);
        Application->CreateForm(SkinData);
        Application->CreateForm(LanguageData);
        Application->CreateForm(AppDataModule);
        Application->CreateForm(frmMain);
        if (ConversionObjectsReady) {
            Application->Run();
            // Closing cancelled every document: print jobs end after their current page and
            // must be gone before the modules they report to.
            TDocumentPrint::WaitForJobs(kPrintJobsGraceMs);
        } else {
            // The main window is never shown: the picture goes so that the report is seen.
            TfrmSplash::CloseSplash(false);
            AppDataModule->ReportStartError();
        }
    } catch (const Exception& e) {
        ShowStartException(e);
    } catch (...) {
        ShowStartException(Exception(""));
    }
    return 0;
}
