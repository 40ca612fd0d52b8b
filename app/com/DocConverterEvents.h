// CDocConverterEvents: the sink of the universal converter's events. Events arrive on the
// converter's threads and are queued; each 10 ms tick on the user-interface thread delivers the
// records waiting when it starts, oldest first, within a budget of a few milliseconds. While more
// than 100 records wait, a document's progress (OnProcessFile) is dropped and the job's progress
// (OnProcess) replaces its own record still waiting (the new value goes to the end); no other event is
// ever dropped.
#pragma once

#include "Externals/ActiveXCtrls/IQELOfficeUniversalConverter.h"
#include "app/com/EventCallback.h"
#include "app/com/EventQueue.h"
#include "app/com/EventsBase.h"

#include <memory>
#include <mutex>
#include <string>

namespace AppCOMEvents {

class CDocConverterEvents final
    : public CSourceEvents<_IQELOfficeUniversalConverterEvents, IQELOfficeUniversalConverter> {
public:
    static constexpr int kMaxQueuedForProgress = 100;

    // Create on the user-interface thread; owner is the Sender of every callback.
    explicit CDocConverterEvents(TEventSender owner);

    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr) override;

    void ClearCallbacks();
    int QueuedCount() const { return queue_->Count(); }
    // One delivery step (what a timer tick does).
    void DeliverNext() { queue_->Tick(); }

    CEventCallback<void(TEventSender, LONG progress)> OnProcess;
    // Called at once on the raising thread (code, id); the application sets none.
    CEventCallback<void(TEventSender, LONG code, LONG id)> OnErrorWide;
    // reason: why, in words, as the converter gives it (empty when it gives none).
    CEventCallback<void(TEventSender, LONG code, LONG id, const std::string& reason)> OnError;
    CEventCallback<void(TEventSender, LONG id)> OnDestinationFileStart;
    CEventCallback<void(TEventSender, LONG id)> OnDestinationFileComplete;
    CEventCallback<void(TEventSender, LONG id, LONG progress)> OnProcessFile;
    CEventCallback<void(TEventSender)> OnComplete;

    // The lock of every converter sink of the process; it lives until the process ends.
    static std::mutex& ClassLock();

private:
    ~CDocConverterEvents() override;
    void Deliver(const _tagEventParams& record);

    TEventSender owner_;
    std::unique_ptr<CEventQueue> queue_;
};

}  // namespace AppCOMEvents
