// The conversion task and its options, and the watermarks each document carries.
#include "engine/Watermark.h"
#include "engine/convert/ConversionJob.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::ConversionJob job;
    std::string error;
    if (!engine::ParseConversionJob(std::string(reinterpret_cast<const char*>(data), size), &job, &error)) return 0;
    for (const engine::JobDocument& document : job.documents) engine::ParseWatermarks(document.options.watermarksXml);
    return 0;
}
