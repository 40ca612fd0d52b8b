// A small pool of long-lived LibreOffice processes, one profile each: a task takes a free
// process (or waits for one), so documents convert in parallel without starting an office
// process per document. The pool grows by need: one process is started ahead, more only while
// tasks wait (up to its size), and the extra ones end after a while idle. A process that has
// grown too much is replaced one at a time, its replacement started before it ends.
#pragma once

#include "engine/office/OfficeProcess.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class OfficeProcessPool {
public:
    OfficeProcessPool(int processes, const OfficeSettings& settings);
    // Ends the processes (a running task is given a moment, then killed) and removes the
    // profiles when the pool made their folder.
    ~OfficeProcessPool();

    // The pool of this process, made on first use with the default settings (ConfiguredSize()
    // processes, profiles in the private temporary folder, the worker found beside our binaries).
    static OfficeProcessPool& Shared();
    // How many processes the shared pool keeps: VELLUMPORT_OFFICE_PROCESSES (1 to 8) when set,
    // else two (one on a machine of one or two cores): each process holds some 150 MB at its
    // peak beyond the code all of them share.
    static int ConfiguredSize();
    // Whether the program starts the shared pool's processes as soon as its window opens, so that
    // they are ready when the user has picked the files: yes unless VELLUMPORT_OFFICE_WARM is 0.
    static bool WarmAtStart();
    // Where the defaults come from; empty strings when LibreOffice or the worker is missing.
    // The profiles go to a folder of this pool in the run's private temporary folder.
    static OfficeSettings DefaultSettings();
    // The LibreOffice program the default settings name; empty when none is installed.
    static std::string DefaultOffice();

    // Lays the document out into a PDF at task.target. Waits for a free process; `cancel`
    // ends the wait and the task early.
    OfficeResult Convert(const OfficeTask& task, const std::atomic<bool>* cancel = nullptr);
    // Starts one process in the background when none runs yet; returns at once. A task
    // meanwhile takes a process that is ready, or waits for the first one that becomes so.
    void Warm();
    // Ends every process (they start again on the next task). A task still running after
    // `grace` fails; a warm-up is ended at once.
    void Shutdown(std::chrono::milliseconds grace = std::chrono::seconds(2));
    int Starts() const;
    // Processes running now.
    int Running() const;
    // Processes running and done starting: ready for a task.
    int Ready() const;
    // Whether a process is being replaced now (its successor starting, or itself ending).
    bool Retiring() const;
    int Size() const { return static_cast<int>(processes_.size()); }

private:
    // Why no process can start (LibreOffice, the worker or the profiles' folder missing); null when one can.
    const char* Missing() const;
    // Under the lock: starts the free slot in the background (it counts as busy meanwhile).
    void WarmInBackground(size_t slot);
    // Under the lock: replaces the process of `slot`, just released, in the background.
    void RetireInBackground(size_t slot);
    // Under the lock: runs `work` on a thread of its own, joined later; false when none could start.
    bool InBackground(std::function<void()> work);
    // Under the lock: prepares the profile in the background once, when it is not ready: meanwhile
    // processes start on profiles of their own, as a first start must.
    void PrepareProfileOnce();
    // Ends the extra processes idle for longer than the settings allow.
    void Keep();
    // Under the lock: slots whose process runs or is being started.
    size_t Coming() const;

    struct Background {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    OfficeSettings settings_;
    bool ownsProfileRoot_ = false;
    mutable std::mutex lock_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<OfficeProcess>> processes_;
    std::vector<bool> busy_;
    std::vector<bool> warming_;  // busy with a start or a retirement, not with a task
    std::vector<std::chrono::steady_clock::time_point> lastUsed_;
    size_t waiting_ = 0;         // tasks waiting for a process
    bool retiring_ = false;      // one process is replaced at a time
    bool closing_ = false;
    bool profileAsked_ = false;
    bool preparing_ = false;     // the profile is being prepared in the background
    std::vector<Background> background_;  // joined when finished or when the pool goes
    std::thread keeper_;
};

}  // namespace engine
