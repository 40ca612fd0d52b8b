// One family of targets: turns an opened document into the output the job names.
#pragma once

#include "engine/convert/ConversionContext.h"
#include "engine/ConversionErrors.h"

#include <memory>

namespace engine {

class TargetConverter {
public:
    virtual ~TargetConverter() = default;
    // Writes context.job.destination; nothing is left there on failure.
    virtual ConversionStatus Convert(const ConversionContext& context) = 0;
};

// Whether `target` takes documents of `input` (the application offers only these pairs).
bool TargetAccepts(int target, int input);
// The converter of a target; null for a target we do not make.
std::unique_ptr<TargetConverter> MakeTargetConverter(int target);

}  // namespace engine
