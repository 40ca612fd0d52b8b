// What a converter gets for one document of a job.
#pragma once

#include "engine/convert/ConversionJob.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class OfficeDocument;
class OfficeProcessPool;

struct ConversionContext {
    const JobDocument& job;
    // The opened document from the files cache (it keeps the password of a protected PDF).
    std::shared_ptr<OfficeDocument> document;
    // A private folder of this document for intermediate files, removed afterwards ('/' ends it).
    std::string workFolder;
    OfficeProcessPool& pool;
    const std::atomic<bool>& cancel;
    // The document's progress in millionths.
    std::function<void(int32_t)> progress;

    bool Cancelled() const { return cancel.load(); }
    void Progress(int32_t value) const
    {
        if (progress) progress(value);
    }
};

}  // namespace engine
