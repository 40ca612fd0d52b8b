// Faultcourier with its dialog answered: the same program parts, with a main that notes when it
// started (monotonic nanoseconds, in $FAULTCOURIER_STARTED) and answers "Send Report".
#include "crashreport/ReportSender.h"
#include "platform/vcl/Application.h"
#include "tests/app/ScriptedDialogs.h"

#include <cstdlib>
#include <fstream>
#include <time.h>

int main(int argc, char** argv)
{
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* started = std::getenv("FAULTCOURIER_STARTED"))
        std::ofstream(started) << (static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec) << "\n";
    TApplication application(argc, argv);
    auto answers = dialogstest::ScriptedAnswers::ForMessages([](TFormMessageDlg& dialog) {
        return dialog.ButtonCount() == 2 ? mrDlgExtra : mrDlgOk;
    });
    return FaultcourierMain(argc, argv, ReportServices::Desktop());
}
