#include "engine/ExternalTool.h"

#include "platform/files/PathParts.h"
#include "platform/process/ChildProcess.h"

#include <csignal>
#include <fstream>
#include <sys/statvfs.h>

namespace engine {
namespace {

// What a file system may still show free when a writer met it full: measured up to 64 KB on
// small ext4 and tmpfs disks, with room to spare.
constexpr unsigned long long kFullDiskMargin = 256 * 1024;

std::string Tail(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.size() > 300) text = text.substr(text.size() - 300);
    return text;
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
        return Failure(kConversionWriteFailed, "the temporary folder cannot be written: " + WriteFailureReason(ENOSPC));
    return ConversionStatus::Ok();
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
    if (!result.started) return Failure(kConversionEngineMissing, argv[0] + " cannot be started: " + result.error);
    switch (result.status) {
    case proc::ChildProcess::WaitStatus::Cancelled: return Failure(kConversionCancelled, "the job was stopped");
    case proc::ChildProcess::WaitStatus::TimedOut:
        return Failure(kConversionEngineFailed, argv[0] + " took too long over the document");
    case proc::ChildProcess::WaitStatus::Exited: break;
    }
    // Whatever the program says of itself, a full disk is the output's failure, not the document's.
    if (ConversionStatus room = CheckRoomAfterTool(files::FolderOf(logPath)); !room.ok()) return room;
    if (result.exitCode == 0) return ConversionStatus::Ok();
    return Failure(kConversionEngineFailed, argv[0] + " failed: " + Tail(logPath));
}

}  // namespace engine
