// Runs a job: documents converted a few at a time on threads of its own, each raising its
// start, its progress, then its completion or exactly one error; the whole job raises its
// progress and, last of all, exactly one completion, also after Stop.
#pragma once

#include "engine/convert/ConversionJob.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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

// Events go out one at a time and in order, but never under a lock of the runner: a sink may
// stop the job, start the next one from JobCompleted, or release the runner's owner (the runner
// is then destroyed on the thread that raises the event, and no event follows).
class ConversionRunner {
public:
    // The opened document of an id, or null when the cache no longer holds it.
    using DocumentLookup = std::function<std::shared_ptr<OfficeDocument>(int id)>;

    ConversionRunner(ConversionEvents& events, DocumentLookup lookup, OfficeProcessPool& pool, int parallel = 3);
    // Stops a running job and waits for its end, except when a sink of this runner's events
    // destroys it: then the job ends on its own, silently.
    ~ConversionRunner();
    ConversionRunner(const ConversionRunner&) = delete;
    ConversionRunner& operator=(const ConversionRunner&) = delete;

    // false (with `error`) while a job runs or when `text` is no job; else the job runs and
    // Start returns at once. Intermediate files go below `tempDirectory` (empty: the private
    // temporary folder).
    bool Start(const std::string& text, const std::string& tempDirectory, std::string* error);
    // Cancels the running job (engines are stopped, partial outputs removed) without waiting.
    void Stop();
    bool Running() const;
    // Waits until no job runs, its last event has been raised and its threads have ended (also
    // in the destructor), so that the program may exit right after. Not from a sink.
    void Wait();

private:
    class Core;
    std::shared_ptr<Core> core_;  // shared with the job's threads, which outlive us when a sink ends us
};

}  // namespace engine
