#include "engine/ExternalTool.h"

#include "platform/process/ChildProcess.h"

#include <csignal>
#include <fstream>

namespace engine {
namespace {

std::string Tail(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.size() > 300) text = text.substr(text.size() - 300);
    return text;
}

}  // namespace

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
    if (result.exitCode == 0) return ConversionStatus::Ok();
    return Failure(kConversionEngineFailed, argv[0] + " failed: " + Tail(logPath));
}

}  // namespace engine
