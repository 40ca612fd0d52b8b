#include "engine/convert/ConversionRunner.h"

#include "engine/OfficeDocument.h"
#include "engine/ConversionErrors.h"
#include "engine/convert/TargetConverter.h"
#include "engine/convert/ConvertLog.h"
#include "platform/process/ScratchFolder.h"
#include "platform/win/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <new>
#include <stdlib.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

// Progress is raised in steps of at least this many millionths, and at most once per interval
// for each document and for the whole job: the application takes events in 10 ms ticks of a few
// milliseconds each, so a stream of progress from quick documents would hold back the
// completions queued behind it.
constexpr int32_t kProgressStep = 10000;
constexpr auto kProgressInterval = std::chrono::milliseconds(100);
constexpr int32_t kWhole = 1000000;
constexpr const char* kWorkPrefix = "convert-";

// `limited` tells a failure for want of a descriptor (the limit on open files met) from others.
std::string MakeWorkRoot(const std::string& tempDirectory, std::string* error, bool* limited = nullptr)
{
    if (limited) *limited = false;
    std::string root = tempDirectory;
    if (root.empty()) {
        const auto temp = win::TempPath();
        if (!temp) {
            *error = Reason("no private temporary folder");
            return {};
        }
        root = *temp;
    }
    if (root.back() != '/') root += '/';
    // Named after this process, so that the next run removes what a run that ended abruptly left.
    const std::string folder = proc::MakeScratchFolder(root, kWorkPrefix);
    if (folder.empty()) {
        const int why = errno;
        if (limited) *limited = why == EMFILE || why == ENFILE;
        *error = Reason("the temporary folder %1 cannot be used: %2", {root, std::strerror(why)});
        return {};
    }
    return folder + "/";
}

// What an exception escaping a converter means for its document.
ConversionStatus FailureOf(const std::exception_ptr& thrown)
{
    try {
        std::rethrow_exception(thrown);
    } catch (const std::filesystem::filesystem_error& e) {
        return Failure(kConversionWriteFailed, e.what());
    } catch (const std::ios_base::failure& e) {
        return Failure(kConversionWriteFailed, e.what());
    } catch (const std::bad_alloc&) {
        return Failure(kConversionEngineFailed, "not enough memory for the document");
    } catch (const std::exception& e) {
        return Failure(kConversionEngineFailed, e.what());
    } catch (...) {
    }
    return Failure(kConversionEngineFailed, "the engine failed");
}

}  // namespace

// Everything the job's threads use. Events are queued and raised by one thread at a time, the
// one that found the queue idle, with no lock held while a sink runs.
class ConversionRunner::Core : public std::enable_shared_from_this<Core> {
public:
    Core(ConversionEvents& events, DocumentLookup lookup, OfficeProcessPool& pool, int parallel)
        : events_(&events), lookup_(std::move(lookup)), pool_(pool), parallel_(std::max(parallel, 1))
    {
    }
    // The last reference may go on a job's own thread (its owner destroyed the runner from an
    // event): that thread cannot be joined, and ends on its own.
    ~Core()
    {
        for (std::thread& thread : threads_) {
            if (thread.get_id() == std::this_thread::get_id()) thread.detach();
            else if (thread.joinable()) thread.join();
        }
    }

    bool Begin(ConversionJob job, const std::string& tempDirectory, std::string* error);
    void Stop() { cancel_ = true; }
    bool Running() const
    {
        std::lock_guard guard(lock_);
        return running_;
    }
    void Wait()
    {
        {
            std::unique_lock guard(lock_);
            changed_.wait(guard, [this] { return !running_ && ended_ == started_; });
        }
        JoinThreads(false);
    }
    bool RaisingOnThisThread() const
    {
        std::lock_guard guard(lock_);
        return raising_ && raiser_ == std::this_thread::get_id();
    }
    // No event and no look-up from now on; waits for look-ups running on other threads.
    void Close()
    {
        std::unique_lock guard(lock_);
        closed_ = true;
        cancel_ = true;
        changed_.wait(guard, [this] { return lookups_ == 0; });
    }

private:
    using Event = std::function<void(ConversionEvents&)>;

    void Run(ConversionJob job);
    // Joins the jobs' threads (with `onlyFinished`, only those past their last event), the
    // calling one excepted: a job's thread goes on a little after its last event, in Qt's and
    // the C library's ends of a thread, and must not meet the program's exit there.
    void JoinThreads(bool onlyFinished);
    void RunDocument(const JobDocument& job, size_t index);
    ConversionStatus ConvertDocument(const JobDocument& job, size_t index);
    // The running job's work folder (a trailing '/'), made now when the job started without it;
    // empty (with `error`) when it cannot be made.
    std::string WorkRoot(std::string* error);
    std::shared_ptr<OfficeDocument> Lookup(int id);
    void Report(size_t index, int32_t millionths);
    void QueueJobProgress();  // under lock_
    // Queues the event and raises the queue, unless another thread is raising it: that one then
    // raises this event after the others. RaiseLocked is the same under lock_; with a null event
    // it raises what is queued.
    void Raise(Event event);
    void RaiseLocked(std::unique_lock<std::mutex>& guard, Event event, bool endsJob);

    ConversionEvents* events_;
    DocumentLookup lookup_;
    OfficeProcessPool& pool_;
    const int parallel_;
    std::atomic<bool> cancel_{false};

    // The threads of the jobs begun and not yet joined, and the ids of those past their last event.
    std::mutex threadsLock_;
    std::vector<std::thread> threads_;
    std::vector<std::thread::id> finished_;

    // The running job's temporary folder and its work folder below it, empty until made.
    std::mutex rootLock_;
    std::string tempDirectory_;
    std::string workRoot_;

    mutable std::mutex lock_;
    std::condition_variable changed_;
    bool running_ = false;
    long started_ = 0;  // jobs begun
    long ended_ = 0;    // jobs whose completion has been raised
    bool closed_ = false;
    int lookups_ = 0;
    std::deque<std::pair<Event, bool>> queue_;  // the event and whether it ends a job
    bool raising_ = false;
    std::thread::id raiser_;
    // The progress of the running job, in millionths.
    struct Progress {
        int id = 0;
        int32_t done = 0;
        int32_t reported = -1;
        std::chrono::steady_clock::time_point raisedAt;  // of the document's last event
    };
    std::vector<Progress> progress_;
    int64_t progressSum_ = 0;  // of every document's `done`
    int32_t jobReported_ = -1;
    std::chrono::steady_clock::time_point jobRaisedAt_;
};

bool ConversionRunner::Core::Begin(ConversionJob job, const std::string& tempDirectory, std::string* error)
{
    // The threads of the jobs before this one that are over go first, so that they do not pile up.
    JoinThreads(true);
    {
        std::lock_guard guard(lock_);
        if (running_) {
            *error = "a job is running";
            return false;
        }
    }
    // Without a descriptor to spare now, the job still starts: the documents that need its work
    // folder try again, and those the limit still stops fail alone, saying so.
    bool limited = false;
    std::string root = MakeWorkRoot(tempDirectory, error, &limited);
    if (root.empty() && !limited) return false;
    std::unique_lock guard(lock_);
    if (running_) {
        guard.unlock();
        if (!root.empty()) proc::RemoveScratchFolder(root);
        *error = "a job is running";
        return false;
    }
    running_ = true;
    ++started_;
    cancel_ = false;
    {
        std::lock_guard rootGuard(rootLock_);
        tempDirectory_ = tempDirectory;
        workRoot_ = root;
    }
    try {
        std::lock_guard threadsGuard(threadsLock_);
        threads_.emplace_back(&Core::Run, shared_from_this(), std::move(job));
    } catch (const std::system_error& e) {
        running_ = false;
        --started_;
        guard.unlock();
        if (!root.empty()) proc::RemoveScratchFolder(root);
        *error = std::string("the job cannot start: ") + e.what();
        return false;
    }
    return true;
}

std::string ConversionRunner::Core::WorkRoot(std::string* error)
{
    std::lock_guard guard(rootLock_);
    if (workRoot_.empty()) workRoot_ = MakeWorkRoot(tempDirectory_, error);
    return workRoot_;
}

void ConversionRunner::Core::Run(ConversionJob job)
{
    const size_t count = job.documents.size();
    {
        std::lock_guard guard(rootLock_);
        qCDebug(lcConvert, "job of %zu documents starts in %s", count,
                workRoot_.empty() ? "a work folder made later" : workRoot_.c_str());
    }
    {
        std::unique_lock guard(lock_);
        progress_.clear();
        for (const JobDocument& document : job.documents) progress_.push_back({document.id, 0, -1, {}});
        progressSum_ = 0;
        jobReported_ = 0;
        jobRaisedAt_ = std::chrono::steady_clock::now();
        RaiseLocked(guard, [](ConversionEvents& e) { e.JobProgress(0); }, false);
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t index = next++; index < count; index = next++) RunDocument(job.documents[index], index);
    };
    std::vector<std::thread> workers;
    try {
        for (int n = 1; n < parallel_ && static_cast<size_t>(n) < count; ++n) workers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the documents are shared among those there are.
    }
    work();
    for (std::thread& worker : workers) worker.join();
    {
        std::lock_guard guard(rootLock_);
        if (!workRoot_.empty()) proc::RemoveScratchFolder(workRoot_);
        workRoot_.clear();
    }
    // Not running before the completion is raised, so that a sink may start the next job from it.
    qCDebug(lcConvert, "job ends%s", cancel_ ? " (stopped)" : "");
    {
        std::unique_lock guard(lock_);
        running_ = false;
        RaiseLocked(guard, [](ConversionEvents& e) { e.JobCompleted(); }, true);
    }
    std::lock_guard threadsGuard(threadsLock_);
    finished_.push_back(std::this_thread::get_id());
}

void ConversionRunner::Core::JoinThreads(bool onlyFinished)
{
    std::vector<std::thread> joining;
    {
        std::lock_guard guard(threadsLock_);
        for (auto it = threads_.begin(); it != threads_.end();) {
            const std::thread::id id = it->get_id();
            const auto over = std::find(finished_.begin(), finished_.end(), id);
            if (id == std::this_thread::get_id() || (onlyFinished && over == finished_.end())) {
                ++it;
                continue;
            }
            if (over != finished_.end()) finished_.erase(over);
            joining.push_back(std::move(*it));
            it = threads_.erase(it);
        }
    }
    std::vector<std::thread::id> joined;
    for (std::thread& thread : joining) {
        joined.push_back(thread.get_id());
        thread.join();
    }
    // A thread joined before it noted its end has noted it by now: its id may come back.
    std::lock_guard guard(threadsLock_);
    std::erase_if(finished_, [&](std::thread::id id) { return std::find(joined.begin(), joined.end(), id) != joined.end(); });
}

void ConversionRunner::Core::RunDocument(const JobDocument& job, size_t index)
{
    const bool started = !cancel_;
    ConversionStatus status = Failure(kConversionCancelled, "the job was stopped");
    if (started) {
        {
            std::lock_guard guard(lock_);
            progress_[index].raisedAt = std::chrono::steady_clock::now();
        }
        qCDebug(lcConvert, "document %d to target %d starts", job.id, static_cast<int>(job.targetFormat));
        Raise([id = job.id](ConversionEvents& e) { e.DocumentStarted(id); });
        try {
            status = ConvertDocument(job, index);
        } catch (...) {
            status = FailureOf(std::current_exception());
        }
    }
    if (status.ok())
        qCDebug(lcConvert, "document %d is converted", job.id);
    else
        qCDebug(lcConvert, "document %d: 0x%08X %s", job.id, static_cast<unsigned>(status.code),
            ReasonInEnglish(status.reason).c_str());
    // A document the job never reached (stopped before) still gets its one answer.
    std::unique_lock guard(lock_);
    progressSum_ += kWhole - progress_[index].done;
    progress_[index].done = kWhole;
    if (status.ok()) {
        queue_.emplace_back([id = job.id](ConversionEvents& e) {
            e.DocumentProgress(kWhole, id);
            e.DocumentCompleted(id);
        }, false);
    } else {
        queue_.emplace_back([id = job.id, status](ConversionEvents& e) { e.DocumentFailed(status.code, id, status.reason); },
                            false);
    }
    QueueJobProgress();
    RaiseLocked(guard, nullptr, false);
}

ConversionStatus ConversionRunner::Core::ConvertDocument(const JobDocument& job, size_t index)
{
    if (!job.problem.empty())
        return Failure(job.destination.empty() ? kConversionWriteFailed : kConversionNoDocument,
                       Reason("document %1: %2", {job.id, Because(job.problem)}));
    std::shared_ptr<OfficeDocument> document = Lookup(job.id);
    if (!document || !document->IsOpen())
        return Failure(kConversionNoDocument, Reason("document %1 is not open", {job.id}));
    if (!TargetAccepts(job.targetFormat, document->Format()))
        return Failure(kConversionUnsupported, Reason("target %1 does not take documents of type %2",
                                                      {job.targetFormat, document->Format()}));
    std::unique_ptr<TargetConverter> converter = MakeTargetConverter(job.targetFormat);
    if (!converter) return Failure(kConversionUnsupported, Reason("target %1 is not made", {job.targetFormat}));
    std::string error;
    const std::string workRoot = WorkRoot(&error);
    if (workRoot.empty()) return Failure(kConversionWriteFailed, error);
    const std::string workFolder = workRoot + "doc-" + std::to_string(index) + "/";
    if (::mkdir(workFolder.c_str(), 0700) != 0)
        return Failure(kConversionWriteFailed, Reason("the temporary folder cannot be written: %1", {std::strerror(errno)}));
    // The work folder goes whatever the converter does, thrown exceptions included.
    struct RemoveAfter {
        const std::string& folder;
        ~RemoveAfter()
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } removeAfter{workFolder};
    ConversionContext context{job, document, workFolder, pool_, cancel_, [this, index](int32_t p) { Report(index, p); }};
    return converter->Convert(context);
}

std::shared_ptr<OfficeDocument> ConversionRunner::Core::Lookup(int id)
{
    {
        std::lock_guard guard(lock_);
        if (closed_) return nullptr;
        ++lookups_;
    }
    struct Done {
        Core& core;
        ~Done()
        {
            std::lock_guard guard(core.lock_);
            --core.lookups_;
            core.changed_.notify_all();
        }
    } done{*this};
    return lookup_(id);
}

void ConversionRunner::Core::Report(size_t index, int32_t millionths)
{
    std::unique_lock guard(lock_);
    millionths = std::clamp(millionths, 0, kWhole - 1);  // the whole is raised with the completion
    Progress& document = progress_[index];
    if (millionths <= document.done) return;
    progressSum_ += millionths - document.done;
    document.done = millionths;
    const auto now = std::chrono::steady_clock::now();
    if (millionths - document.reported >= kProgressStep && now - document.raisedAt >= kProgressInterval) {
        document.reported = millionths;
        document.raisedAt = now;
        queue_.emplace_back([millionths, id = document.id](ConversionEvents& e) { e.DocumentProgress(millionths, id); },
                            false);
    }
    QueueJobProgress();
    RaiseLocked(guard, nullptr, false);
}

void ConversionRunner::Core::QueueJobProgress()
{
    const auto whole = static_cast<int32_t>(progressSum_ / static_cast<int64_t>(progress_.size()));
    const auto now = std::chrono::steady_clock::now();
    const bool due = whole >= jobReported_ + kProgressStep && now - jobRaisedAt_ >= kProgressInterval;
    if (due || (whole == kWhole && jobReported_ < kWhole)) {
        jobReported_ = whole;
        jobRaisedAt_ = now;
        queue_.emplace_back([whole](ConversionEvents& e) { e.JobProgress(whole); }, false);
    }
}

void ConversionRunner::Core::Raise(Event event)
{
    std::unique_lock guard(lock_);
    RaiseLocked(guard, std::move(event), false);
}

void ConversionRunner::Core::RaiseLocked(std::unique_lock<std::mutex>& guard, Event event, bool endsJob)
{
    if (event) queue_.emplace_back(std::move(event), endsJob);
    if (raising_) return;  // the thread raising now raises this one after the others
    raising_ = true;
    raiser_ = std::this_thread::get_id();
    const auto self = shared_from_this();  // a sink may destroy the runner: we stay
    while (!queue_.empty()) {
        auto [next, ends] = std::move(queue_.front());
        queue_.pop_front();
        ConversionEvents* target = closed_ ? nullptr : events_;
        guard.unlock();
        if (target) next(*target);
        guard.lock();
        if (ends) {
            ++ended_;
            changed_.notify_all();
        }
    }
    raising_ = false;
    raiser_ = {};
}

ConversionRunner::ConversionRunner(ConversionEvents& events, DocumentLookup lookup, OfficeProcessPool& pool, int parallel)
    : core_(std::make_shared<Core>(events, std::move(lookup), pool, parallel))
{
}

ConversionRunner::~ConversionRunner()
{
    core_->Stop();
    if (core_->RaisingOnThisThread()) {
        // A sink ends us from within an event: the job's threads finish the job on their own,
        // quietly, and nothing of our owner is used any more.
        core_->Close();
        return;
    }
    core_->Wait();
}

bool ConversionRunner::Start(const std::string& text, const std::string& tempDirectory, std::string* error)
{
    ConversionJob job;
    if (!ParseConversionJob(text, &job, error)) return false;
    return core_->Begin(std::move(job), tempDirectory, error);
}

void ConversionRunner::Stop() { core_->Stop(); }

bool ConversionRunner::Running() const { return core_->Running(); }

void ConversionRunner::Wait() { core_->Wait(); }

}  // namespace engine
