#include "engine/office/OfficeProcessPool.h"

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
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

bool IsExecutable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }
bool IsFile(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Folder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The worker script sits beside the library or program that holds this code, or in lib/
// beside bin/.
std::string FindWorkerScript()
{
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<const void*>(&FindWorkerScript), &info) || !info.dli_fname) return {};
    const std::string here = Folder(info.dli_fname);
    for (const std::string& candidate : {here + "office_worker.py", here + "../lib/office_worker.py"})
        if (IsFile(candidate)) return candidate;
    return {};
}

constexpr const char* kProfilePrefix = "vp-office-";

}  // namespace

OfficeSettings OfficeProcessPool::DefaultSettings()
{
    OfficeSettings settings;
    settings.workerScript = FindWorkerScript();
    for (const std::string& candidate : {std::string("/usr/lib/libreoffice/program/soffice"), proc::FindProgram("soffice")})
        if (IsExecutable(candidate)) {
            settings.soffice = candidate;
            break;
        }
    // The UNO bridge belongs to the system's Python.
    if (!IsExecutable(settings.python)) settings.python = proc::FindProgram("python3");
    if (auto temp = win::TempPath()) {
        // Profile folders of our processes that ended without removing theirs ("<prefix><pid>-<pool>":
        // one folder per pool, so two pools of a process never share a profile).
        proc::RemoveLeftoverFolders(*temp, kProfilePrefix);
        static std::atomic<int> pools{0};
        settings.profileRoot = *temp + kProfilePrefix + std::to_string(::getpid()) + "-" +
                               std::to_string(pools.fetch_add(1)) + "/";
    }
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
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores / 2, 2, 3);
}

bool OfficeProcessPool::WarmAtStart()
{
    const char* value = std::getenv("VELLUMPORT_OFFICE_WARM");
    return !value || std::string(value) != "0";
}

OfficeProcessPool::OfficeProcessPool(int processes, const OfficeSettings& settings)
    : settings_(settings),
      busy_(static_cast<size_t>(std::max(processes, 1)), false),
      warming_(busy_.size(), false)
{
    if (!settings_.profileRoot.empty()) {
        struct stat st{};
        ownsProfileRoot_ = ::lstat(settings_.profileRoot.c_str(), &st) != 0;
        if (!win::EnsurePrivateFolder(settings_.profileRoot)) settings_.profileRoot.clear();
    }
    for (size_t i = 0; i < busy_.size(); ++i)
        processes_.push_back(std::make_unique<OfficeProcess>(static_cast<int>(i), settings_));
}

OfficeProcessPool::~OfficeProcessPool()
{
    Shutdown();
    for (std::thread& warmer : warmers_) warmer.join();
    if (ownsProfileRoot_) {
        std::error_code ignored;
        std::filesystem::remove_all(settings_.profileRoot, ignored);
    }
}

const char* OfficeProcessPool::Missing() const
{
    if (settings_.soffice.empty()) return "LibreOffice is not installed";
    if (settings_.workerScript.empty()) return "the LibreOffice worker is missing";
    if (settings_.profileRoot.empty()) return "no private temporary folder";
    return nullptr;
}

void OfficeProcessPool::Warm()
{
    if (Missing()) return;
    std::lock_guard guard(lock_);
    for (size_t i = 0; i < processes_.size(); ++i) {
        if (busy_[i] || processes_[i]->Started()) continue;
        busy_[i] = true;
        warming_[i] = true;
        processes_[i]->ClearAbort();
        try {
            warmers_.emplace_back(&OfficeProcessPool::WarmSlot, this, i);
        } catch (const std::system_error&) {
            // No thread: the process starts with its first task instead.
            busy_[i] = false;
            warming_[i] = false;
        }
    }
}

void OfficeProcessPool::WarmSlot(size_t slot)
{
    std::string ignored;  // a process that cannot start says why to its first task
    processes_[slot]->Warm(&ignored);
    std::lock_guard guard(lock_);
    busy_[slot] = false;
    warming_[slot] = false;
    freed_.notify_all();  // under the lock: the pool may go as soon as it is released
}

OfficeResult OfficeProcessPool::Convert(const OfficeTask& task, const std::atomic<bool>* cancel)
{
    if (const char* missing = Missing()) return {OfficeStatus::Unavailable, missing};
    size_t slot = 0;
    {
        std::unique_lock guard(lock_);
        for (;;) {
            if (cancel && cancel->load()) return {OfficeStatus::Cancelled, "cancelled"};
            // A free process that already runs first; else any free one, which starts now.
            std::optional<size_t> free;
            for (size_t i = 0; i < busy_.size(); ++i) {
                if (busy_[i]) continue;
                if (!free) free = i;
                if (processes_[i]->Started()) {
                    free = i;
                    break;
                }
            }
            if (free) {
                slot = *free;
                busy_[slot] = true;
                break;
            }
            freed_.wait_for(guard, std::chrono::milliseconds(50));
        }
    }
    // The slot is given back however the task ends, an exception included: a slot left busy
    // would shrink the pool for the rest of the run.
    auto release = [this, slot] {
        {
            std::lock_guard guard(lock_);
            busy_[slot] = false;
        }
        freed_.notify_all();
    };
    OfficeResult result;
    try {
        result = processes_[slot]->Convert(task, cancel);
    } catch (...) {
        release();
        throw;
    }
    release();
    return result;
}

void OfficeProcessPool::Shutdown(std::chrono::milliseconds grace)
{
    std::unique_lock guard(lock_);
    // A warm-up has no task to finish: it ends now.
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

}  // namespace engine
