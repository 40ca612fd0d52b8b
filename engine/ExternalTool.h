// Runs an outside converter (pandoc, ebook-convert) from an argument list, never through a
// shell, in a process group of its own that is killed on Stop or when it overruns.
#pragma once

#include "engine/ConversionErrors.h"

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// argv[0] is the program's path. Its output and errors go to `logPath`; their last words
// (LastWords) are the reason when it fails.
ConversionStatus RunTool(const std::vector<std::string>& argv, const std::string& logPath,
                         const std::atomic<bool>& cancel,
                         std::chrono::seconds bound = std::chrono::seconds(600));

// What a tool's output says last: the exception line of a Python traceback (not the frames or
// the carets under their code), else the last line with a letter or digit; at most 300 bytes.
std::string LastWords(std::string_view log);

}  // namespace engine
