// Runs a job: documents converted a few at a time on threads of its own, each raising its
// start, its progress, then its completion or exactly one error; the whole job raises its
// progress and, last of all, exactly one completion, also after Stop.
#pragma once

#include "engine/convert/ConversionJob.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class OfficeDocument;
class OfficeProcessPool;

// Called from the runner's threads, one call at a time, in the order of the job's story.
class ConversionEvents {
public:
    virtual ~ConversionEvents() = default;
    virtual void JobProgress(int32_t millionths) = 0;
    virtual void JobCompleted() = 0;
    virtual void DocumentStarted(int id) = 0;
    virtual void DocumentProgress(int32_t millionths, int id) = 0;
    virtual void DocumentCompleted(int id) = 0;
    virtual void DocumentFailed(int32_t code, int id, const std::string& reason) = 0;
};

class ConversionRunner {
public:
    // The opened document of an id, or null when the cache no longer holds it.
    using DocumentLookup = std::function<std::shared_ptr<OfficeDocument>(int id)>;

    ConversionRunner(ConversionEvents& events, DocumentLookup lookup, OfficeProcessPool& pool, int parallel = 3);
    ~ConversionRunner();  // stops a running job and waits for it

    // false (with `error`) while a job runs or when `text` is no job; else the job runs and
    // Start returns at once. Intermediate files go below `tempDirectory` (empty: the private
    // temporary folder).
    bool Start(const std::string& text, const std::string& tempDirectory, std::string* error);
    // Cancels the running job (engines are stopped, partial outputs removed) without waiting.
    void Stop();
    bool Running() const;
    // Waits until no job runs.
    void Wait();

private:
    void Run(ConversionJob job, std::string workRoot);
    void RunDocument(const JobDocument& job, const std::string& workRoot, size_t index);
    void Report(size_t index, int32_t millionths);
    void RaiseJobProgress();  // under fire_

    ConversionEvents& events_;
    DocumentLookup lookup_;
    OfficeProcessPool& pool_;
    int parallel_;

    mutable std::mutex lock_;
    std::condition_variable finished_;
    bool running_ = false;
    std::thread thread_;
    std::atomic<bool> cancel_{false};

    // The events of the running job, one at a time.
    std::mutex fire_;
    std::vector<int> ids_;
    std::vector<int32_t> progress_;   // per document, millionths
    std::vector<int32_t> reported_;   // per document, last raised
    int32_t jobReported_ = -1;
};

}  // namespace engine
