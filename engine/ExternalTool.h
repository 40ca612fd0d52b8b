// Runs an outside converter (pandoc, ebook-convert) from an argument list, never through a
// shell, in a process group of its own that is killed on Stop or when it overruns. Outside
// programs write into the job's private work folder, never beside the user's files: their results
// are copied from there by our own writer, which notices a full disk.
#pragma once

#include "engine/ConversionErrors.h"

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// argv[0] is the program's path. Its output and errors go to `logPath`, in the work folder of the
// document; their last words (LastWords) are the reason when it fails. The tool's own temporary
// files go in that folder too, so that they go with it, also those of a tool that was stopped. A
// program that ended while that folder's disk is full fails as "the disk is full", however it
// ended: it may have stopped short and said it succeeded all the same.
ConversionStatus RunTool(const std::vector<std::string>& argv, const std::string& logPath,
                         const std::atomic<bool>& cancel,
                         std::chrono::seconds bound = std::chrono::seconds(600));

// Whether the file system holding `path` has less than `bytes` left for ordinary files. (The
// blocks kept for the system count as taken even for root, whose writes may stop short of them too.)
bool RoomLeftBelow(const std::string& path, unsigned long long bytes);

// After an outside program wrote into `folder`: a write failure "the disk is full" when the
// folder's file system has next to no room left, else success. A writer meets a full disk while a
// little room is still free (what the file system keeps for its own records, less than the unit
// it allocates in), so a nearly full disk counts as full.
ConversionStatus CheckRoomAfterTool(const std::string& folder);

// What a tool's output says last: the exception line of a Python traceback (not the frames or
// the carets under their code), else the last line with a letter or digit; at most 300 bytes.
std::string LastWords(std::string_view log);

}  // namespace engine
