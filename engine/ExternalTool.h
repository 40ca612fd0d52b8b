// Runs an outside converter (pandoc, ebook-convert) from an argument list, never through a
// shell, in a process group of its own that is killed on Stop or when it overruns.
#pragma once

#include "engine/ConversionErrors.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace engine {

// argv[0] is the program's path. Its output and errors go to `logPath`, in the work folder of the
// document; the end of them is the reason when it fails. The tool's own temporary files go in
// that folder too, so that they go with it, also those of a tool that was stopped.
ConversionStatus RunTool(const std::vector<std::string>& argv, const std::string& logPath,
                         const std::atomic<bool>& cancel,
                         std::chrono::seconds bound = std::chrono::seconds(600));

}  // namespace engine
