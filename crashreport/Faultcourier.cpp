/*
 * Runs the error report dialog as a program: it starts the application, creates the language and
 * skin data, loads the report's parameters from the first argument and shows the dialog. Without
 * loadable parameters it ends silently; an exception on the way is shown to the user.
 */
#include "app/ui/LanguageDataModule.h"
#include "app/ui/SkinDataModule.h"
#include "crashreport/ReportSender.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Exception.h"

int FaultcourierMain(int argc, char** argv, const ReportServices& services)
{
    // The program that waits for this one learns nothing from the exit code: it is 0 always.
    if (!Application) return 0;
    try {
        Application->Initialize();
        Application->SetTitle("QEL Faultcourier");
        Application->CreateForm(LanguageData);
        Application->CreateForm(SkinData);
        ReportParams params;
        if (!LoadReportParams(params, FirstArgumentWord(argc > 1 ? argv[1] : nullptr))) return 0;
        ShowReportDialog(params, services);
    } catch (const Exception& e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(Exception(""));
    }
    return 0;
}
