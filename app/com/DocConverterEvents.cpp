#include "app/com/DocConverterEvents.h"

#include "platform/com/BStr.h"
#include "platform/com/DispParams.h"

namespace AppCOMEvents {

std::mutex& CDocConverterEvents::ClassLock() {
    // Never destroyed: no sink can outlive it.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

CDocConverterEvents::CDocConverterEvents(TEventSender owner)
    : owner_(owner),
      queue_(std::make_unique<CEventQueue>(ClassLock(), [this](const _tagEventParams& r) { Deliver(r); })) {}

CDocConverterEvents::~CDocConverterEvents() {
    // The queue goes first: a delivery running on another thread ends before the callbacks go.
    queue_.reset();
    ClearCallbacks();
}

void CDocConverterEvents::ClearCallbacks() {
    OnProcess.Clear();
    OnErrorWide.Clear();
    OnError.Clear();
    OnDestinationFileStart.Clear();
    OnDestinationFileComplete.Clear();
    OnProcessFile.Clear();
    OnComplete.Clear();
}

HRESULT CDocConverterEvents::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                    UINT*) {
    using vpcom::DispParamLong;
    std::unique_ptr<_tagEventParams> record;
    bool progress = false;
    switch (id) {
        case DISPID_QELUC_ONPROCESS:
            if (!OnProcess.IsSet()) return S_OK;
            record = std::make_unique<_tagEventParams>(id, 1);
            record->SetLong(0, DispParamLong(params, 0));
            progress = true;
            break;
        case DISPID_QELUC_ONPROCESSFILE:
            if (!OnProcessFile.IsSet()) return S_OK;
            record = std::make_unique<_tagEventParams>(id, 2);
            record->SetLong(0, DispParamLong(params, 0));
            record->SetLong(1, DispParamLong(params, 1));
            progress = true;
            break;
        case DISPID_QELUC_ONERRORWIDE:
            OnErrorWide(owner_, DispParamLong(params, 0), DispParamLong(params, 1));
            return S_OK;
        case DISPID_QELUC_ONCOMPLETE:
            if (!OnComplete.IsSet()) return S_OK;
            record = std::make_unique<_tagEventParams>(id, 0);
            break;
        case DISPID_QELUC_ONDESTINATIONFILESTART:
        case DISPID_QELUC_ONDESTINATIONFILECOMPLETE:
            if (!(id == DISPID_QELUC_ONDESTINATIONFILESTART ? OnDestinationFileStart : OnDestinationFileComplete).IsSet())
                return S_OK;
            record = std::make_unique<_tagEventParams>(id, 1);
            record->SetLong(0, DispParamLong(params, 0));
            break;
        case DISPID_QELUC_ONERROR:
            if (!OnError.IsSet()) return S_OK;
            record = std::make_unique<_tagEventParams>(id, 2);
            record->SetLong(0, DispParamLong(params, 0));
            record->SetLong(1, DispParamLong(params, 1));
            if (const VARIANT* reason = vpcom::DispParamAt(params, 2); reason && reason->vt == VT_BSTR)
                record->Text = vpcom::BStrToUtf8(reason->bstrVal);
            break;
        default:
            return E_NOTIMPL;
    }
    if (id == DISPID_QELUC_ONPROCESS) {
        // The whole job's progress is never lost to a long queue: past the limit a newer value
        // takes the place of the one still waiting, at the end, so that the window's summary
        // follows the job with at most one record and in order.
        queue_->Push(std::move(record), [](TEventQueueList& q) {
            if (q.Count() <= kMaxQueuedForProgress) return true;
            for (int32_t i = q.Count() - 1; i >= 0; --i) {
                const _tagEventParams* waiting = q.Get(i);
                if (waiting && waiting->Dispid == DISPID_QELUC_ONPROCESS) {
                    q.Delete(i);
                    break;
                }
            }
            return true;
        });
    } else if (progress)
        queue_->Push(std::move(record), [](TEventQueueList& q) { return q.Count() <= kMaxQueuedForProgress; });
    else
        queue_->Push(std::move(record));
    return S_OK;
}

void CDocConverterEvents::Deliver(const _tagEventParams& r) {
    switch (r.Dispid) {
        case DISPID_QELUC_ONPROCESS: OnProcess(owner_, r.Long(0)); break;
        case DISPID_QELUC_ONCOMPLETE: OnComplete(owner_); break;
        case DISPID_QELUC_ONDESTINATIONFILESTART: OnDestinationFileStart(owner_, r.Long(0)); break;
        case DISPID_QELUC_ONDESTINATIONFILECOMPLETE: OnDestinationFileComplete(owner_, r.Long(0)); break;
        case DISPID_QELUC_ONPROCESSFILE: OnProcessFile(owner_, r.Long(1), r.Long(0)); break;
        case DISPID_QELUC_ONERROR: OnError(owner_, r.Long(0), r.Long(1), r.Text); break;
        default: break;
    }
}

}  // namespace AppCOMEvents
