#include "engine/convert/ConversionRunner.h"

#include "engine/OfficeDocument.h"
#include "engine/convert/ConversionErrors.h"
#include "engine/convert/TargetConverter.h"
#include "platform/win/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <stdlib.h>
#include <sys/stat.h>
#include <vector>

namespace engine {
namespace {

// Progress is raised in steps of at least this many millionths (the application's sink drops
// progress while events pile up).
constexpr int32_t kProgressStep = 10000;
constexpr int32_t kWhole = 1000000;

std::string MakeWorkRoot(const std::string& tempDirectory, std::string* error)
{
    std::string root = tempDirectory;
    if (root.empty()) {
        const auto temp = win::TempPath();
        if (!temp) {
            *error = "no private temporary folder";
            return {};
        }
        root = *temp;
    }
    if (root.back() != '/') root += '/';
    std::string pattern = root + "convert-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        *error = "the temporary folder " + root + " cannot be used";
        return {};
    }
    return pattern + "/";
}

}  // namespace

ConversionRunner::ConversionRunner(ConversionEvents& events, DocumentLookup lookup, OfficeProcessPool& pool, int parallel)
    : events_(events), lookup_(std::move(lookup)), pool_(pool), parallel_(std::max(parallel, 1))
{
}

ConversionRunner::~ConversionRunner()
{
    Stop();
    Wait();
    std::lock_guard guard(lock_);
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
        else thread_.join();
    }
}

bool ConversionRunner::Start(const std::string& text, const std::string& tempDirectory, std::string* error)
{
    ConversionJob job;
    if (!ParseConversionJob(text, &job, error)) return false;
    std::lock_guard guard(lock_);
    if (running_) {
        *error = "a job is running";
        return false;
    }
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
        else thread_.join();
    }
    std::string root = MakeWorkRoot(tempDirectory, error);
    if (root.empty()) return false;
    running_ = true;
    cancel_ = false;
    thread_ = std::thread(&ConversionRunner::Run, this, std::move(job), std::move(root));
    return true;
}

void ConversionRunner::Stop() { cancel_ = true; }

bool ConversionRunner::Running() const
{
    std::lock_guard guard(lock_);
    return running_;
}

void ConversionRunner::Wait()
{
    std::unique_lock guard(lock_);
    finished_.wait(guard, [this] { return !running_; });
}

void ConversionRunner::Run(ConversionJob job, std::string workRoot)
{
    const size_t count = job.documents.size();
    {
        std::lock_guard guard(fire_);
        progress_.assign(count, 0);
        ids_.clear();
        for (const JobDocument& document : job.documents) ids_.push_back(document.id);
        reported_.assign(count, -1);
        jobReported_ = -1;
        events_.JobProgress(0);
        jobReported_ = 0;
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t index = next++; index < count; index = next++) RunDocument(job.documents[index], workRoot, index);
    };
    std::vector<std::thread> workers;
    for (int n = 1; n < parallel_ && static_cast<size_t>(n) < count; ++n) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
    std::error_code ignored;
    std::filesystem::remove_all(workRoot, ignored);
    {
        std::lock_guard guard(fire_);
        events_.JobCompleted();
    }
    std::lock_guard guard(lock_);
    running_ = false;
    finished_.notify_all();
}

void ConversionRunner::RunDocument(const JobDocument& job, const std::string& workRoot, size_t index)
{
    auto finish = [&](const ConversionStatus& status, bool started) {
        std::lock_guard guard(fire_);
        // A document the job never reached (stopped before) still gets its one answer.
        progress_[index] = kWhole;
        if (started && status.ok()) events_.DocumentProgress(kWhole, job.id);
        if (status.ok()) events_.DocumentCompleted(job.id);
        else events_.DocumentFailed(status.code, job.id, status.reason);
        RaiseJobProgress();
    };
    if (cancel_) return finish(Failure(kConversionCancelled, "the job was stopped"), false);
    {
        std::lock_guard guard(fire_);
        events_.DocumentStarted(job.id);
    }
    if (!job.problem.empty())
        return finish(Failure(job.destination.empty() ? kConversionWriteFailed : kConversionNoDocument,
                              "document " + std::to_string(job.id) + ": " + job.problem),
                      true);
    std::shared_ptr<OfficeDocument> document = lookup_(job.id);
    if (!document || !document->IsOpen())
        return finish(Failure(kConversionNoDocument, "document " + std::to_string(job.id) + " is not open"), true);
    if (!TargetAccepts(job.targetFormat, document->Format()))
        return finish(Failure(kConversionUnsupported, "target " + std::to_string(job.targetFormat) +
                                                          " does not take documents of type " +
                                                          std::to_string(document->Format())),
                      true);
    std::unique_ptr<TargetConverter> converter = MakeTargetConverter(job.targetFormat);
    if (!converter) return finish(Failure(kConversionUnsupported, "target " + std::to_string(job.targetFormat) + " is not made"), true);
    const std::string workFolder = workRoot + "doc-" + std::to_string(index) + "/";
    if (::mkdir(workFolder.c_str(), 0700) != 0)
        return finish(Failure(kConversionWriteFailed, "the temporary folder cannot be written"), true);
    ConversionContext context{job, document, workFolder, pool_, cancel_, [this, index](int32_t p) { Report(index, p); }};
    ConversionStatus status = converter->Convert(context);
    std::error_code ignored;
    std::filesystem::remove_all(workFolder, ignored);
    finish(status, true);
}

void ConversionRunner::Report(size_t index, int32_t millionths)
{
    std::lock_guard guard(fire_);
    millionths = std::clamp(millionths, 0, kWhole - 1);  // the whole is raised with the completion
    if (millionths <= progress_[index]) return;
    progress_[index] = millionths;
    if (millionths - reported_[index] >= kProgressStep) {
        reported_[index] = millionths;
        events_.DocumentProgress(millionths, ids_[index]);
    }
    RaiseJobProgress();
}

void ConversionRunner::RaiseJobProgress()
{
    int64_t sum = 0;
    for (int32_t p : progress_) sum += p;
    const auto whole = static_cast<int32_t>(sum / static_cast<int64_t>(progress_.size()));
    if (whole >= jobReported_ + kProgressStep || (whole == kWhole && jobReported_ < kWhole)) {
        jobReported_ = whole;
        events_.JobProgress(whole);
    }
}

}  // namespace engine
