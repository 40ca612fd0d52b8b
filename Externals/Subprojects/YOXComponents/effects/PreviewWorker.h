// One thread that renders effect previews on a transform engine of its own, in the order they
// were asked for, and hands each finished picture back on the thread of the context object, so
// that a list full of slow effects never holds up the interface.
#pragma once

#include "Externals/ActiveXCtrls/IQELImageStudio.h"
#include "platform/com/ComPtr.h"
#include "platform/win/ThreadHandoff.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

class PreviewWorker {
public:
    // Runs on the worker thread with the worker's engine; returns the preview or null.
    using Job = std::function<ComPtr<IUnknown>(IImageTransforms* engine)>;
    // Runs on the context's thread with the job's result.
    using Done = std::function<void(ComPtr<IUnknown> frame)>;

    // The engine is used by the worker thread alone from here on.
    PreviewWorker(QObject* context, ComPtr<IImageTransforms> engine);
    ~PreviewWorker();
    PreviewWorker(const PreviewWorker&) = delete;
    PreviewWorker& operator=(const PreviewWorker&) = delete;

    void Submit(Job job, Done done);
    // Drops the jobs not yet started.
    void Cancel();
    // Jobs submitted whose results have not been handed back yet.
    int Outstanding() const { return outstanding_->load(); }
    // Waits until every submitted job has run and hands the results back now (tests, pictures).
    void Wait();

private:
    struct Task {
        Job job;
        Done done;
    };
    void Run();

    win::ThreadHandoff handoff_;  // to the context's thread, closed with the context
    ComPtr<IImageTransforms> engine_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Task> tasks_;
    bool running_ = false;
    bool stop_ = false;
    // Shared with the results in flight, which may be handed back after the worker is gone.
    std::shared_ptr<std::atomic<int>> outstanding_ = std::make_shared<std::atomic<int>>(0);
    std::thread thread_;
};
