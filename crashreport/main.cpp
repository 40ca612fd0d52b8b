// The crash-report program, started by the fault handler of the main program.
#include "crashreport/ReportSender.h"
#include "platform/vcl/Application.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    return FaultcourierMain(argc, argv, ReportServices::Desktop());
}
