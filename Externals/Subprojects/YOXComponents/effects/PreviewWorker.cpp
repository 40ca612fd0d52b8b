/*
 * Runs jobs one at a time on its own thread. Submit queues a task and wakes Run, which takes it,
 * runs it unlocked and posts the result to the context's thread, where the count falls and the
 * callback runs. The mutex guards the queue and both flags.
 */
#include "Externals/Subprojects/YOXComponents/effects/PreviewWorker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// The thread is the last member declared, so everything Run uses exists before it starts.
PreviewWorker::PreviewWorker(QObject* context, ComPtr<IImageTransforms> engine)
    : handoff_(context), engine_(std::move(engine)), thread_([this] { Run(); })
{
}

PreviewWorker::~PreviewWorker()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        // Waiting jobs are dropped, but one already running is finished before join returns.
        tasks_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void PreviewWorker::Submit(Job job, Done done)
{
    // Counted before the worker can see the task, so its result cannot lower the count first.
    ++*outstanding_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back({std::move(job), std::move(done)});
    }
    wake_.notify_one();
}

void PreviewWorker::Cancel()
{
    std::lock_guard<std::mutex> lock(mutex_);
    *outstanding_ -= int(tasks_.size());
    tasks_.clear();
}

void PreviewWorker::Wait()
{
    {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return tasks_.empty() && !running_; });
    }
    // Run posts a result before it clears running_, so none is still to be posted here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

void PreviewWorker::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
        if (stop_) return;
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        running_ = true;
        lock.unlock();
        ComPtr<IUnknown> frame;
        try {
            if (engine_) frame = task.job(engine_.Get());
        } catch (const std::exception&) {
            // A job that throws still hands back a null frame, so the count comes down.
            frame.Reset();
        }
        // Handed to the context's thread: dropped with the context if it goes first.
        handoff_.Post([count = outstanding_, done = std::move(task.done), frame = std::move(frame)]() mutable {
            --*count;
            done(std::move(frame));
        });
        lock.lock();
        running_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
}
