#include "engine/office/OfficeProcessPool.h"

#include "Externals/ActiveXCtrls/Reason.h"
#include "engine/office/OfficeLog.h"
#include "engine/office/OfficeProfile.h"
#include "engine/office/ProfileSweep.h"

#include "platform/files/PathParts.h"
#include "platform/process/ChildProcess.h"
#include "platform/process/Leftovers.h"
#include "platform/win/TempFolder.h"


#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <csignal>
#include <dirent.h>
#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

const char* StatusName(OfficeStatus status)
{
    switch (status) {
    case OfficeStatus::Done: return "done";
    case OfficeStatus::Failed: return "failed";
    case OfficeStatus::WriteFailed: return "failed to write";
    case OfficeStatus::TimedOut: return "timed out";
    case OfficeStatus::Cancelled: return "cancelled";
    case OfficeStatus::Unavailable: return "unavailable";
    }
    return "?";
}

bool IsExecutable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }
bool IsFile(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The worker script sits beside the library or program that holds this code, or in lib/
// beside bin/.
std::string FindWorkerScript()
{
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<const void*>(&FindWorkerScript), &info) || !info.dli_fname) return {};
    const std::string here = files::FolderOf(info.dli_fname);
    for (const std::string& candidate : {here + "office_worker.py", here + "../lib/office_worker.py"})
        if (IsFile(candidate)) return candidate;
    return {};
}

constexpr const char* kOfficePipeFolder = "/tmp/";

}  // namespace

std::string OfficeProcessPool::DefaultOffice()
{
    for (const std::string& candidate : {std::string("/usr/lib/libreoffice/program/soffice"), proc::FindProgram("soffice")})
        if (IsExecutable(candidate)) return candidate;
    return {};
}

OfficeSettings OfficeProcessPool::DefaultSettings()
{
    OfficeSettings settings;
    settings.workerScript = FindWorkerScript();
    settings.soffice = DefaultOffice();
    // The UNO bridge belongs to the system's Python.
    if (!IsExecutable(settings.python)) settings.python = proc::FindProgram("python3");
    // LibreOffice names the pipe of a worker /tmp/OSL_PIPE_<uid>_<pipe name>, whatever the
    // temporary folder, and one that was killed leaves it behind.
    proc::RemoveLeftoverSockets(kOfficePipeFolder, "OSL_PIPE_" + std::to_string(::getuid()) + "_" + kOfficePipePrefix);
    if (auto temp = win::TempPath()) {
        // One folder per pool in the run's own, so two pools of a process never share a profile.
        static std::atomic<int> pools{0};
        settings.profileRoot = *temp + kOfficeProfilePrefix + std::to_string(pools.fetch_add(1)) + "/";
    }
    settings.profileCache = DefaultProfileCache();
    return settings;
}

OfficeProcessPool& OfficeProcessPool::Shared()
{
    static OfficeProcessPool pool(ConfiguredSize(), DefaultSettings());
    return pool;
}

int OfficeProcessPool::ConfiguredSize()
{
    if (const char* value = std::getenv("VELLUMPORT_OFFICE_PROCESSES"); value && *value) {
        char* end = nullptr;
        const long wanted = std::strtol(value, &end, 10);
        if (*end == '\0' && wanted >= 1) return static_cast<int>(std::min(wanted, 8L));
    }
    // Two: side by side they halve a batch's time, while a third would add its office's
    // 150 MB (at its peak) for little more speed on a busy machine.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores / 2, 1, 2);
}

bool OfficeProcessPool::WarmAtStart()
{
    const char* value = std::getenv("VELLUMPORT_OFFICE_WARM");
    return !value || std::string(value) != "0";
}

OfficeProcessPool::OfficeProcessPool(int processes, const OfficeSettings& settings)
    : settings_(settings),
      busy_(static_cast<size_t>(std::max(processes, 1)), false),
      warming_(busy_.size(), false),
      lastUsed_(busy_.size())
{
    if (!settings_.profileRoot.empty()) {
        struct stat st{};
        ownsProfileRoot_ = ::lstat(settings_.profileRoot.c_str(), &st) != 0;
        if (!win::EnsurePrivateFolder(settings_.profileRoot)) settings_.profileRoot.clear();
    }
    for (size_t i = 0; i < busy_.size(); ++i)
        processes_.push_back(std::make_unique<OfficeProcess>(static_cast<int>(i), settings_));
    if (busy_.size() > 1) keeper_ = std::thread(&OfficeProcessPool::Keep, this);
}

OfficeProcessPool::~OfficeProcessPool()
{
    {
        std::lock_guard guard(lock_);
        closing_ = true;
    }
    freed_.notify_all();
    if (keeper_.joinable()) keeper_.join();
    Shutdown();
    // Shutdown has aborted every start; what still runs in the background ends soon.
    std::vector<Background> background;
    {
        std::lock_guard guard(lock_);
        background.swap(background_);
    }
    for (Background& b : background) b.thread.join();
    for (auto& process : processes_) process->Stop();
    if (ownsProfileRoot_) {
        std::error_code ignored;
        std::filesystem::remove_all(settings_.profileRoot, ignored);  // does not follow links
    }
}

const char* OfficeProcessPool::Missing() const
{
    if (settings_.soffice.empty()) return Reason("LibreOffice is not installed");
    if (settings_.workerScript.empty()) return Reason("the LibreOffice worker is missing");
    if (settings_.profileRoot.empty()) return Reason("no private temporary folder");
    return nullptr;
}

size_t OfficeProcessPool::Coming() const
{
    size_t n = 0;
    for (size_t i = 0; i < processes_.size(); ++i) n += warming_[i] || processes_[i]->Started();
    return n;
}

bool OfficeProcessPool::InBackground(std::function<void()> work)
{
    // Finished threads are joined here, so that they do not pile up over a long run.
    for (auto it = background_.begin(); it != background_.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = background_.erase(it);
        } else {
            ++it;
        }
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        background_.push_back({std::thread([work = std::move(work), done] {
                                   work();
                                   *done = true;
                               }),
                               done});
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void OfficeProcessPool::WarmInBackground(size_t slot)
{
    busy_[slot] = true;
    warming_[slot] = true;
    processes_[slot]->ClearAbort();
    qCDebug(lcOffice, "process %zu starts", slot);
    const bool started = InBackground([this, slot] {
        std::string why;  // a process that cannot start says why to its first task
        if (processes_[slot]->Warm(&why))
            qCDebug(lcOffice, "process %zu is ready", slot);
        else
            qCDebug(lcOffice, "process %zu did not start: %s", slot, why.c_str());
        std::lock_guard guard(lock_);
        busy_[slot] = false;
        warming_[slot] = false;
        lastUsed_[slot] = std::chrono::steady_clock::now();
        freed_.notify_all();  // under the lock: the pool may go as soon as it is released
    });
    if (!started) {
        // No thread: the process starts with its first task instead.
        busy_[slot] = false;
        warming_[slot] = false;
    }
}

void OfficeProcessPool::RetireInBackground(size_t slot)
{
    // A replacement starts first in a slot that has no process, when there is one: the old
    // process ends only once the new one serves. Without room it restarts in place.
    std::optional<size_t> spare;
    for (size_t i = 0; i < processes_.size() && !spare; ++i)
        if (!busy_[i] && !processes_[i]->Started()) spare = i;
    for (const std::optional<size_t>& i : {std::optional<size_t>(slot), spare}) {
        if (!i) continue;
        busy_[*i] = true;
        warming_[*i] = true;
        processes_[*i]->ClearAbort();
    }
    retiring_ = true;
    if (spare)
        qCDebug(lcOffice, "process %zu retires once process %zu serves", slot, *spare);
    else
        qCDebug(lcOffice, "process %zu restarts", slot);
    const bool started = InBackground([this, slot, spare] {
        std::string ignored;
        if (spare) {
            processes_[*spare]->Warm(&ignored);
            std::lock_guard guard(lock_);
            busy_[*spare] = false;
            warming_[*spare] = false;
            lastUsed_[*spare] = std::chrono::steady_clock::now();
            freed_.notify_all();
        }
        processes_[slot]->Stop();
        if (!spare) processes_[slot]->Warm(&ignored);
        std::lock_guard guard(lock_);
        busy_[slot] = false;
        warming_[slot] = false;
        retiring_ = false;
        lastUsed_[slot] = std::chrono::steady_clock::now();
        // One that came to its end meanwhile, and is free, goes next.
        for (size_t i = 0; i < processes_.size() && !closing_; ++i)
            if (!busy_[i] && processes_[i]->WantsRetirement()) {
                RetireInBackground(i);
                break;
            }
        freed_.notify_all();
    });
    if (!started) {
        for (const std::optional<size_t>& i : {std::optional<size_t>(slot), spare})
            if (i) busy_[*i] = warming_[*i] = false;
        retiring_ = false;
    }
}

void OfficeProcessPool::PrepareProfileOnce()
{
    if (profileAsked_ || settings_.profileCache.empty()) return;
    profileAsked_ = true;
    if (PreparedProfileReady(settings_)) return;
    const OfficeSettings settings = settings_;
    preparing_ = InBackground([this, settings] {
        std::string ignored;  // without it every start makes its profile, as before
        PrepareProfile(settings, &ignored);
        std::lock_guard guard(lock_);
        preparing_ = false;
        freed_.notify_all();  // the extra processes waited for it
    });
}

void OfficeProcessPool::Warm()
{
    if (Missing()) return;
    std::lock_guard guard(lock_);
    PrepareProfileOnce();
    if (Coming() > 0) return;
    for (size_t i = 0; i < processes_.size(); ++i)
        if (!busy_[i]) {
            WarmInBackground(i);
            return;
        }
}

OfficeResult OfficeProcessPool::Convert(const OfficeTask& task, const std::atomic<bool>* cancel)
{
    if (const char* missing = Missing()) return {OfficeStatus::Unavailable, missing};
    size_t slot = 0;
    {
        std::unique_lock guard(lock_);
        PrepareProfileOnce();
        ++waiting_;
        for (;;) {
            if (cancel && cancel->load()) {
                --waiting_;
                return {OfficeStatus::Cancelled, "cancelled"};
            }
            // A free process that already runs first.
            std::optional<size_t> ready, idle;
            for (size_t i = 0; i < busy_.size() && !ready; ++i) {
                if (busy_[i]) continue;
                if (processes_[i]->Started()) ready = i;
                else if (!idle) idle = i;
            }
            // With nothing running or coming, the task starts a process itself.
            const bool starting = std::find(busy_.begin(), busy_.end(), true) != busy_.end();
            if (!ready && idle && Coming() == 0 && !(preparing_ && starting)) ready = idle;
            if (ready) {
                slot = *ready;
                busy_[slot] = true;
                break;
            }
            // Tasks wait: more processes start, side by side, while more tasks wait than
            // processes run or are coming, as far as the pool goes. A start costs about as much
            // alone as beside another, so a batch's processes are ready together. While the
            // profile is being prepared, one process starts on a profile of its own and the
            // others wait for the prepared one: a start without it costs seconds.
            const bool onlyOne = preparing_ && (starting || Coming() > 0);
            for (size_t i = 0; i < busy_.size() && !closing_ && !onlyOne && waiting_ > Coming(); ++i) {
                if (preparing_ && Coming() > 0) break;
                if (!busy_[i] && !processes_[i]->Started()) WarmInBackground(i);
            }
            freed_.wait_for(guard, std::chrono::milliseconds(50));
        }
        --waiting_;
    }
    // However the task ends, even by an exception, the slot is free again afterwards.
    struct Release {
        OfficeProcessPool* pool;
        size_t slot;
        ~Release()
        {
            {
                std::lock_guard guard(pool->lock_);
                pool->busy_[slot] = false;
                pool->lastUsed_[slot] = std::chrono::steady_clock::now();
                if (!pool->retiring_ && !pool->closing_ && pool->processes_[slot]->WantsRetirement())
                    pool->RetireInBackground(slot);
            }
            pool->freed_.notify_all();
        }
    } release{this, slot};
    qCDebug(lcOffice, "process %zu converts %s", slot, task.source.c_str());
    OfficeResult result = processes_[slot]->Convert(task, cancel);
    qCDebug(lcOffice, "process %zu: %s %s", slot, StatusName(result.status), result.error.c_str());
    return result;
}

void OfficeProcessPool::Keep()
{
    std::unique_lock guard(lock_);
    while (!closing_) {
        freed_.wait_for(guard, std::min<std::chrono::milliseconds>(settings_.idleBound, std::chrono::seconds(1)));
        if (closing_ || waiting_ > 0) continue;
        const auto now = std::chrono::steady_clock::now();
        for (size_t i = 0; i < processes_.size(); ++i) {
            // The last running process stays for the next batch.
            if (busy_[i] || !processes_[i]->Started() || now - lastUsed_[i] < settings_.idleBound || Coming() <= 1)
                continue;
            busy_[i] = true;
            guard.unlock();
            qCDebug(lcOffice, "process %zu stops after its idle time", i);
            processes_[i]->Stop();
            guard.lock();
            busy_[i] = false;
            freed_.notify_all();
        }
    }
}

void OfficeProcessPool::Shutdown(std::chrono::milliseconds grace)
{
    std::unique_lock guard(lock_);
    // A start or a retirement has no task to finish: it ends now.
    for (size_t i = 0; i < processes_.size(); ++i)
        if (warming_[i]) processes_[i]->Abort();
    auto idle = [this] { return std::find(busy_.begin(), busy_.end(), true) == busy_.end(); };
    // Busy processes may finish their task first; then their task fails.
    if (!freed_.wait_for(guard, grace, idle)) {
        for (size_t i = 0; i < processes_.size(); ++i)
            if (busy_[i]) processes_[i]->Abort();
        freed_.wait_for(guard, std::chrono::seconds(5), idle);
    }
    for (size_t i = 0; i < processes_.size(); ++i)
        if (!busy_[i]) processes_[i]->Stop();
}

int OfficeProcessPool::Starts() const
{
    std::lock_guard guard(lock_);
    int total = 0;
    for (const auto& p : processes_) total += p->Starts();
    return total;
}

int OfficeProcessPool::Running() const
{
    std::lock_guard guard(lock_);
    int total = 0;
    for (const auto& p : processes_) total += p->Started();
    return total;
}

int OfficeProcessPool::Ready() const
{
    std::lock_guard guard(lock_);
    int total = 0;
    for (size_t i = 0; i < processes_.size(); ++i) total += !warming_[i] && processes_[i]->Started();
    return total;
}

bool OfficeProcessPool::Retiring() const
{
    std::lock_guard guard(lock_);
    return retiring_;
}

}  // namespace engine
