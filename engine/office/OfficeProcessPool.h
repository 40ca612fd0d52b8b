// A small pool of long-lived LibreOffice processes, one profile each: a task takes a free
// process (or waits for one), so documents convert in parallel without starting an office
// process per document.
#pragma once

#include "engine/office/OfficeProcess.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class OfficeProcessPool {
public:
    OfficeProcessPool(int processes, const OfficeSettings& settings);
    // Ends the processes (a running task is given a moment, then killed) and removes the
    // profiles when the pool made their folder.
    ~OfficeProcessPool();

    // The pool of this process, made on first use with the default settings (two processes,
    // profiles in the private temporary folder, the worker found beside our binaries).
    static OfficeProcessPool& Shared();
    // Where the defaults come from; empty strings when LibreOffice or the worker is missing.
    // The profiles go to a folder of this process in the private temporary folder; folders
    // that processes no longer running left there are removed.
    static OfficeSettings DefaultSettings();

    // Lays the document out into a PDF at task.target. Waits for a free process; `cancel`
    // ends the wait and the task early.
    OfficeResult Convert(const OfficeTask& task, const std::atomic<bool>* cancel = nullptr);
    // Ends every process (they start again on the next task). A task still running after
    // `grace` fails.
    void Shutdown(std::chrono::milliseconds grace = std::chrono::seconds(2));
    int Starts() const;

private:
    OfficeSettings settings_;
    bool ownsProfileRoot_ = false;
    mutable std::mutex lock_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<OfficeProcess>> processes_;
    std::vector<bool> busy_;
};

}  // namespace engine
