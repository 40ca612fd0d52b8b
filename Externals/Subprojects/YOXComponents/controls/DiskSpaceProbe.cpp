#include "Externals/Subprojects/YOXComponents/controls/DiskSpaceProbe.h"

#include "platform/win/Files.h"

#include <atomic>
#include <thread>

struct DiskSpaceProbe::State {
    std::atomic<bool> busy{false};
};

TDiskSpace QueryDiskSpace(const std::string& path)
{
    TDiskSpace space;
    ULONGLONG available = 0, total = 0;
    if (path.empty() || !GetDiskFreeSpaceExA(path.c_str(), &available, &total, nullptr)) return space;
    space.ok = true;
    space.available = static_cast<double>(available);
    space.total = static_cast<double>(total);
    return space;
}

DiskSpaceProbe::DiskSpaceProbe(QObject* context, Answer answer)
    : state_(std::make_shared<State>()), answers_(context), answer_(std::move(answer)), query_(QueryDiskSpace)
{
    if (!context) answers_.Close();
}

// A question still out finishes on its own thread and finds the context gone.
DiskSpaceProbe::~DiskSpaceProbe() = default;

void DiskSpaceProbe::SetQuery(Query query, bool synchronous)
{
    query_ = query ? std::move(query) : Query(QueryDiskSpace);
    synchronous_ = synchronous;
}

bool DiskSpaceProbe::Busy() const { return state_->busy; }

bool DiskSpaceProbe::Ask(const std::string& path)
{
    if (synchronous_) {
        answer_(path, query_(path));
        return true;
    }
    if (state_->busy.exchange(true)) return false;
    // The thread holds its own copies: the probe may be gone when the file system answers.
    std::thread([state = state_, query = query_, answer = answer_, answers = answers_, path] {
        const TDiskSpace space = query(path);
        state->busy = false;
        answers.Post([answer, path, space] { answer(path, space); });
    }).detach();
    return true;
}
