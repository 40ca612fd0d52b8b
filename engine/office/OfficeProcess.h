// One long-lived LibreOffice process with a private profile (a copy of the prepared one), driven
// through our worker script over UNO. It starts on first use, says when it has grown enough to be
// retired, and is killed (with everything it started) when a task overruns its time bound, when
// it dies, or on cancel. When
// it dies under a task (or can no longer serve one), it is replaced at once and the task is given
// once more to the fresh process. It ends with the process that started it.
#pragma once

#include "platform/process/ChildProcess.h"

#include <atomic>
#include <chrono>
#include <string>

namespace engine {

// The start of the names of our workers' office pipes; this process's id follows.
constexpr const char* kOfficePipePrefix = "vp_office_";

// A name for an office pipe: `start`, this process's id, a number unique in the process and a
// random part. The office makes its pipe in /tmp whatever our temporary folder, and every user
// may create entries there: a name another user could guess might be taken by them first.
std::string OfficePipeName(const std::string& start);

struct OfficeSettings {
    std::string python = "/usr/bin/python3";
    std::string workerScript;  // office_worker.py
    std::string soffice;       // the LibreOffice program
    std::string profileRoot;   // private folder; each process keeps its profile below it
    std::string profileCache;  // where the prepared profile is kept; empty: none, each profile starts empty
    std::chrono::milliseconds startBound{120000};
    std::chrono::milliseconds taskBound{120000};
    // A process is retired once its office holds this much memory, or after this many tasks
    // (0: no count).
    long retireMemoryKb = 900 * 1024;
    int tasksPerProcess = 0;
    // How long a process beyond the pool's first may stay idle before it ends.
    std::chrono::milliseconds idleBound{30000};
};

struct OfficeTask {
    std::string source;   // absolute path
    std::string target;   // absolute path of the PDF to write
    std::string filter;   // import filter; empty lets LibreOffice detect the type
    std::string filterOptions;
    std::string exportFilter;   // empty: PDF
    std::string exportOptions;
    std::string password;        // opens a protected document; travels only inside the request
    std::string exportPassword;  // protects the written document
    std::chrono::milliseconds bound{0};  // time bound of this task; 0: the settings' bound
};

// WriteFailed: the document was read, but the target could not be written (the output's
// failure, not the document's).
enum class OfficeStatus { Done, Failed, WriteFailed, TimedOut, Cancelled, Unavailable };

struct OfficeResult {
    OfficeStatus status = OfficeStatus::Failed;
    std::string error;
    bool ok() const { return status == OfficeStatus::Done; }
};

class OfficeProcess {
public:
    OfficeProcess(int slot, const OfficeSettings& settings);
    ~OfficeProcess();

    OfficeResult Convert(const OfficeTask& task, const std::atomic<bool>* cancel);
    // Starts the office process ahead of its first task; false when it could not start (or
    // Abort came first). The next task tries again.
    bool Warm(std::string* error);
    bool Started() const { return worker_.Running(); }
    // Whether it has served its share (its office's memory or its number of tasks): the pool
    // then replaces it while the others go on working.
    bool WantsRetirement() const;
    // Processes started so far (restarts included), for tests and figures.
    int Starts() const { return starts_; }
    void Stop();
    // From any thread: ends the office process now; a task running on it fails, without a retry.
    void Abort();
    // Before a new warm-up: an earlier Abort no longer applies.
    void ClearAbort() { aborted_ = false; }

private:
    bool EnsureStarted(std::string* error);
    // `lost`: the office process died under the task or answered that it can no longer work.
    OfficeResult ConvertOnce(const OfficeTask& task, const std::atomic<bool>* cancel, bool* lost);

    int slot_;
    OfficeSettings settings_;
    proc::ChildProcess worker_;
    std::atomic<bool> aborted_{false};
    int tasksDone_ = 0;
    int officePid_ = 0;        // the office program, as its worker reported it
    bool profileReady_ = false;  // the slot's profile served a start: the next one reuses it
    int starts_ = 0;
    long nextId_ = 1;
};

}  // namespace engine
