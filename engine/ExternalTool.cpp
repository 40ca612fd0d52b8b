#include "engine/ExternalTool.h"

#include "platform/files/PathParts.h"
#include "platform/process/ChildProcess.h"

#include <cctype>
#include <csignal>
#include <fstream>
#include <sys/statvfs.h>

namespace engine {
namespace {

// What a file system may still show free when a writer met it full: measured up to 64 KB on
// small ext4 and tmpfs disks, with room to spare.
constexpr unsigned long long kFullDiskMargin = 256 * 1024;

// A traceback of Python's (calibre's tools are written in it) ends with the exception's line:
// the frames above it and the carets under their code are indented.
constexpr std::string_view kTraceback = "Traceback (most recent call last):";
constexpr size_t kLongest = 300;

bool SaysSomething(std::string_view line)
{
    for (unsigned char c : line)
        if (std::isalnum(c) || c >= 0x80) return true;
    return false;
}

std::string Tail(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    return LastWords(text);
}

}  // namespace

bool RoomLeftBelow(const std::string& path, unsigned long long bytes)
{
    struct statvfs space {};
    if (::statvfs(path.c_str(), &space) != 0 || space.f_blocks == 0) return false;
    const unsigned long long unit = space.f_frsize ? space.f_frsize : space.f_bsize;
    return static_cast<unsigned long long>(space.f_bavail) * unit < bytes;
}

ConversionStatus CheckRoomAfterTool(const std::string& folder)
{
    if (RoomLeftBelow(folder, kFullDiskMargin))
        return Failure(kConversionWriteFailed, Reason("the temporary folder cannot be written: %1",
                                                      {Because(WriteFailureReason(ENOSPC))}));
    return ConversionStatus::Ok();
}

std::string LastWords(std::string_view log)
{
    // The exception of the last traceback, else the last line that says something.
    const size_t traceback = log.rfind(kTraceback);
    std::string_view found;
    size_t end = log.size();
    while (end > 0) {
        const size_t start = log.rfind('\n', end - 1);
        const size_t from = start == std::string_view::npos ? 0 : start + 1;
        std::string_view line = log.substr(from, end - from);
        end = start == std::string_view::npos ? 0 : start;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (!SaysSomething(line)) continue;
        const bool indented = line.front() == ' ' || line.front() == '\t';
        if (traceback != std::string_view::npos && from > traceback && indented) continue;
        found = line;
        break;
    }
    while (!found.empty() && (found.front() == ' ' || found.front() == '\t')) found.remove_prefix(1);
    if (found.size() <= kLongest) return std::string(found);
    // Cut at a character's start, never inside one.
    size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(found[cut]) & 0xC0) == 0x80) --cut;
    return std::string(found.substr(0, cut)) + "...";
}

ConversionStatus RunTool(const std::vector<std::string>& argv, const std::string& logPath,
                         const std::atomic<bool>& cancel, std::chrono::seconds bound)
{
    proc::ChildOptions options;
    options.output = options.errors = proc::ChildOptions::Output::File;
    options.outputFile = logPath;
    const size_t slash = logPath.rfind('/');
    options.tempFolder = slash == std::string::npos ? std::string(".") : logPath.substr(0, slash);
    options.parentDeathSignal = SIGKILL;  // a tool must not outlive the application
    const proc::RunResult result = proc::Run(argv, options, bound, &cancel);
    if (!result.started)
        return Failure(kConversionEngineMissing, Reason("%1 cannot be started: %2", {argv[0], result.error}));
    switch (result.status) {
    case proc::ChildProcess::WaitStatus::Cancelled: return Failure(kConversionCancelled, "the job was stopped");
    case proc::ChildProcess::WaitStatus::TimedOut:
        return Failure(kConversionEngineFailed, Reason("%1 took too long over the document", {argv[0]}));
    case proc::ChildProcess::WaitStatus::Exited: break;
    }
    // Whatever the program says of itself, a full disk is the output's failure, not the document's.
    if (ConversionStatus room = CheckRoomAfterTool(files::FolderOf(logPath)); !room.ok()) return room;
    if (result.exitCode == 0) return ConversionStatus::Ok();
    return Failure(kConversionEngineFailed, Reason("%1 failed: %2", {argv[0], Tail(logPath)}));
}

}  // namespace engine
