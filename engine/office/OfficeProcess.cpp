#include "engine/office/OfficeProcess.h"

#include "Externals/ActiveXCtrls/Reason.h"
#include "engine/office/OfficeLog.h"
#include "engine/office/OfficeProfile.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

QJsonObject ParseReply(const std::string& line)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
}

// The worker's answers are short lines; one that runs on and on is a worker gone wrong, and
// the line reader ends it.
constexpr const char* kOverlong = Reason("the LibreOffice worker wrote an overlong answer and was stopped");

// The resident memory of a process in KB; 0 when it cannot be read.
long ResidentKb(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

}  // namespace

std::string OfficePipeName(const std::string& start)
{
    static std::atomic<long> pipes{0};
    std::random_device random;
    char part[24];
    std::snprintf(part, sizeof part, "%08x%08x", random(), random());
    return start + std::to_string(::getpid()) + "_" + std::to_string(pipes++) + "_" + part;
}

OfficeProcess::OfficeProcess(int slot, const OfficeSettings& settings) : slot_(slot), settings_(settings) {}

OfficeProcess::~OfficeProcess() { Stop(); }

void OfficeProcess::Stop()
{
    if (worker_.Running()) worker_.Finish(std::chrono::milliseconds(5000));
}

void OfficeProcess::Abort()
{
    aborted_ = true;
    worker_.SignalKill();
}

bool OfficeProcess::WantsRetirement() const
{
    if (!worker_.Running()) return false;
    if (settings_.tasksPerProcess > 0 && tasksDone_ >= settings_.tasksPerProcess) return true;
    return officePid_ > 0 && settings_.retireMemoryKb > 0 && ResidentKb(officePid_) > settings_.retireMemoryKb;
}

bool OfficeProcess::EnsureStarted(std::string* error)
{
    if (worker_.Running()) return true;
    tasksDone_ = 0;
    officePid_ = 0;
    const std::string profileFolder = settings_.profileRoot + "profile-" + std::to_string(slot_);
    // A restart reuses the slot's profile; a first start (or one after a failed start) takes a
    // fresh copy of the prepared profile. Without one the office makes its profile itself.
    if (!profileReady_) {
        std::string why;
        if (!CopyPreparedProfile(settings_, profileFolder, &why)) {
            std::error_code ignored;
            std::filesystem::remove_all(profileFolder, ignored);
        }
    }
    const std::string profile = FileUrl(profileFolder);
    const std::string pipe = OfficePipeName(kOfficePipePrefix);
    ++starts_;
    const std::string temp = settings_.profileRoot + "tmp-" + std::to_string(slot_);
    ::mkdir(temp.c_str(), 0700);
    proc::ChildOptions options;
    options.channel = true;
    options.tempFolder = temp;
    // The worker takes its office process (its whole group) with it when we end.
    options.parentDeathSignal = SIGTERM;
    if (!worker_.Start({settings_.python, settings_.workerScript, "--soffice", settings_.soffice, "--profile",
                        profile, "--pipe", pipe, "--tmp", temp},
                       options, error))
        return false;
    // Abort may have come while the worker was being started: it must not outlive it.
    if (aborted_) {
        worker_.Kill();
        *error = Reason("the office was stopped");
        return false;
    }
    std::string line;
    const auto status = worker_.ReadLine(&line, settings_.startBound);
    if (status != proc::ChildProcess::ReadStatus::Line) {
        *error = status == proc::ChildProcess::ReadStatus::TooLong ? kOverlong : Reason("LibreOffice did not start in time");
        worker_.Kill();
        profileReady_ = false;
        return false;
    }
    const QJsonObject ready = ParseReply(line);
    if (!ready.value("ready").toBool()) {
        *error = Reason("LibreOffice did not start: %1", {ready.value("error").toString().toStdString()});
        worker_.Kill();
        profileReady_ = false;
        return false;
    }
    officePid_ = ready.value("office").toInt();
    if (ready.value("bridgeThread").toBool())
        qCDebug(lcOffice, "process %d: the office runs no jobs on its main thread; they run on a thread of its bridge",
                slot_);
    profileReady_ = true;
    return true;
}

bool OfficeProcess::Warm(std::string* error) { return !aborted_ && EnsureStarted(error); }

OfficeResult OfficeProcess::Convert(const OfficeTask& task, const std::atomic<bool>* cancel)
{
    aborted_ = false;
    for (int attempt = 0;; ++attempt) {
        bool lost = false;
        OfficeResult result = ConvertOnce(task, cancel, &lost);
        // A document that kills the office twice fails alone; one that met a process dying
        // for other reasons is served by the replacement.
        if (!lost || attempt > 0 || aborted_ || (cancel && cancel->load())) return result;
    }
}

OfficeResult OfficeProcess::ConvertOnce(const OfficeTask& task, const std::atomic<bool>* cancel, bool* lost)
{
    auto cancelled = [cancel] { return cancel && cancel->load(); };
    if (cancelled()) return {OfficeStatus::Cancelled, "cancelled"};
    std::string error;
    if (!EnsureStarted(&error)) return {OfficeStatus::Unavailable, error};

    const long id = nextId_++;
    QJsonObject request{{"id", static_cast<double>(id)},
                        {"in", QString::fromStdString(task.source)},
                        {"out", QString::fromStdString(task.target)},
                        {"filter", QString::fromStdString(task.filter)},
                        {"options", QString::fromStdString(task.filterOptions)},
                        {"export", QString::fromStdString(task.exportFilter)},
                        {"exportOptions", QString::fromStdString(task.exportOptions)}};
    if (!task.password.empty()) request.insert("password", QString::fromStdString(task.password));
    if (!task.exportPassword.empty()) request.insert("exportPassword", QString::fromStdString(task.exportPassword));
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    if (!worker_.WriteLine(json.toStdString())) {
        worker_.Kill();
        *lost = true;
        return {OfficeStatus::Failed, Reason("LibreOffice went away")};
    }
    ++tasksDone_;
    const auto bound = task.bound.count() > 0 ? task.bound : settings_.taskBound;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::string line;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const auto status = worker_.ReadLine(&line, std::max(left, std::chrono::milliseconds(0)), cancelled);
        if (status == proc::ChildProcess::ReadStatus::Closed) {
            worker_.Kill();
            *lost = true;
            return {OfficeStatus::Failed, Reason("LibreOffice ended while reading the document")};
        }
        if (status == proc::ChildProcess::ReadStatus::TooLong) return {OfficeStatus::Failed, kOverlong};  // ended
        if (status == proc::ChildProcess::ReadStatus::Timeout) {
            // A hung or abandoned task: the process is killed and starts again on next use.
            worker_.Kill();
            if (cancelled()) return {OfficeStatus::Cancelled, "cancelled"};
            return {OfficeStatus::TimedOut, Reason("LibreOffice took too long over the document")};
        }
        const QJsonObject reply = ParseReply(line);
        if (static_cast<long>(reply.value("id").toDouble()) != id) continue;  // a late answer
        if (reply.value("ok").toBool()) return {OfficeStatus::Done, {}};
        const std::string why = reply.value("error").toString().toStdString();
        if (reply.value("fatal").toBool()) {
            // The office process is gone or its bridge is disposed: every later task would fail.
            worker_.Kill();
            *lost = true;
            return {OfficeStatus::Failed, why};
        }
        return {reply.value("store").toBool() ? OfficeStatus::WriteFailed : OfficeStatus::Failed, why};
    }
}

}  // namespace engine
