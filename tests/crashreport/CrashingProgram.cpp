// A small program with the application's fault handler that fails on purpose:
//   crashing-program <null|abort|qfatal|thread|handler|busy> <report program> <marker file> [run folder]
// ("busy": another thread keeps appending to <marker file>.busy, as a conversion writes outputs,
// when the fault comes; "handler": an event handler lets an exception escape)
// It arms the handler with the given report program (and the run's own folder), notes the moment just before the fault in
// the marker file (monotonic nanoseconds) and then fails the way it was asked to.
#include "app/ExceptionModule.h"
#include "platform/vcl/Application.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#include <atomic>
#include <cstdlib>
#include <string>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <time.h>

namespace {

void NoteMoment(const char* marker)
{
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::ofstream(marker) << (static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec) << "\n";
}

// Kept out of line, so that each one is a frame of its own in the stack trace.
[[gnu::noinline]] void CrashByNullPointer()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 42;
}

[[gnu::noinline]] void CrashByAbort() { std::abort(); }

[[gnu::noinline]] void CrashByQtFatal() { qFatal("the renderer was lost"); }

[[gnu::noinline]] void ThrowFromWorker() { throw std::runtime_error("worker gave up"); }

[[gnu::noinline]] void ThrowFromHandler() { throw std::runtime_error("the handler gave up"); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) return 2;
    TApplication application(argc, argv);
    Application->CreateForm(QELExceptionModule);
    QELExceptionModule->ReportModule = argv[2];
    if (argc > 4) QELExceptionModule->CleanupFolders = {argv[4]};
    QELExceptionModule->Arm();
    // With CRASH_SHOW_WINDOW set, a red window is on the screen when the fault comes.
    std::unique_ptr<QWidget> shown;
    if (std::getenv("CRASH_SHOW_WINDOW")) {
        Application->Initialize();
        shown = std::make_unique<QWidget>();
        QWidget& window = *shown;
        window.setStyleSheet("background: #ff0000;");
        window.setAutoFillBackground(true);
        window.resize(320, 200);
        window.show();
        QElapsedTimer waited;
        waited.start();
        while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        window.repaint();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    if (std::strcmp(argv[1], "busy") == 0) {
        const std::string busy = std::string(argv[3]) + ".busy";
        std::atomic<bool> writing{false};
        std::thread([busy, &writing] {
            std::ofstream out(busy);
            for (long n = 0;; ++n) {
                out << n << "\n" << std::flush;
                writing = true;
            }
        }).detach();
        while (!writing) std::this_thread::yield();
        NoteMoment(argv[3]);
        CrashByNullPointer();
    }
    NoteMoment(argv[3]);
    if (std::strcmp(argv[1], "null") == 0) CrashByNullPointer();
    if (std::strcmp(argv[1], "abort") == 0) CrashByAbort();
    if (std::strcmp(argv[1], "qfatal") == 0) CrashByQtFatal();
    if (std::strcmp(argv[1], "thread") == 0) std::thread(ThrowFromWorker).join();
    if (std::strcmp(argv[1], "handler") == 0) {
        if (!std::getenv("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
        Application->Initialize();
        QTimer::singleShot(0, [] { ThrowFromHandler(); });
        // As the program's start-up does, which shows what escapes it and ends with 0.
        try {
            Application->Run();
        } catch (...) {
        }
    }
    return 0;
}
