// The common part of the two viewer sinks: the four viewer events, queued from any thread and
// delivered on the user-interface thread one per 10 ms tick. How the queue is kept short is
// each sink's own (AdmitEvent), under the lock of its class.
#pragma once

#include "Externals/ActiveXCtrls/QELViewerDispIds.h"
#include "app/com/EventCallback.h"
#include "app/com/EventQueue.h"
#include "app/com/EventsBase.h"
#include "platform/com/DispParams.h"

#include <memory>
#include <mutex>

namespace AppCOMEvents {

template <typename Events, typename Source>
class CViewerEventsBase : public CSourceEvents<Events, Source> {
public:
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
        using vpcom::DispParamDouble;
        using vpcom::DispParamLong;
        std::unique_ptr<_tagEventParams> record;
        switch (id) {
            case DISPID_QELDV_ONDOCUMENTSIZECHANGED:
                if (!OnDocumentSizeChanged.IsSet()) return S_OK;
                record = std::make_unique<_tagEventParams>(id, 4);
                for (int i = 0; i < 4; ++i) record->SetDouble(i, DispParamDouble(params, i));
                break;
            case DISPID_QELDV_ONDOCUMENTPOSITIONCHANGED:
                if (!OnDocumentPositionChanged.IsSet()) return S_OK;
                record = std::make_unique<_tagEventParams>(id, 2);
                for (int i = 0; i < 2; ++i) record->SetDouble(i, DispParamDouble(params, i));
                break;
            case DISPID_QELDV_ONDOCUMENTPAGECHANGED:
                if (!OnDocumentPageChanged.IsSet()) return S_OK;
                record = std::make_unique<_tagEventParams>(id, 1);
                record->SetLong(0, DispParamLong(params, 0));
                break;
            case DISPID_QELDV_ONDOCUMENTCOUNTPAGESCHANGED:
                if (!OnDocumentCountPagesChanged.IsSet()) return S_OK;
                record = std::make_unique<_tagEventParams>(id, 1);
                record->SetLong(0, DispParamLong(params, 0));
                break;
            default:
                return E_NOTIMPL;
        }
        queue_->Push(std::move(record), [this, id](TEventQueueList& queue) { return AdmitEvent(queue, id); });
        return S_OK;
    }

    void ClearCallbacks() {
        OnDocumentSizeChanged.Clear();
        OnDocumentPositionChanged.Clear();
        OnDocumentPageChanged.Clear();
        OnDocumentCountPagesChanged.Clear();
    }
    int QueuedCount() const { return queue_->Count(); }
    // One delivery step (what a timer tick does).
    void DeliverNext() { queue_->Tick(); }

    CEventCallback<void(TEventSender, DOUBLE width, DOUBLE height, DOUBLE positionHor, DOUBLE positionVer)>
        OnDocumentSizeChanged;
    CEventCallback<void(TEventSender, DOUBLE positionHor, DOUBLE positionVer)> OnDocumentPositionChanged;
    CEventCallback<void(TEventSender, LONG page)> OnDocumentPageChanged;
    CEventCallback<void(TEventSender, LONG count)> OnDocumentCountPagesChanged;

protected:
    // Create on the user-interface thread; owner is the Sender of every callback.
    CViewerEventsBase(TEventSender owner, std::mutex& classLock)
        : owner_(owner),
          queue_(std::make_unique<CEventQueue>(classLock, [this](const _tagEventParams& r) { Deliver(r); })) {}
    ~CViewerEventsBase() override {
        // The queue goes first: a delivery running on another thread ends before the callbacks go.
        queue_.reset();
        ClearCallbacks();
    }

    // Runs inside the class lock before a record is appended: false drops the new event.
    virtual bool AdmitEvent(TEventQueueList& queue, DISPID id) = 0;

private:
    void Deliver(const _tagEventParams& r) {
        switch (r.Dispid) {
            case DISPID_QELDV_ONDOCUMENTSIZECHANGED:
                OnDocumentSizeChanged(owner_, r.Double(0), r.Double(1), r.Double(2), r.Double(3));
                break;
            case DISPID_QELDV_ONDOCUMENTPOSITIONCHANGED: OnDocumentPositionChanged(owner_, r.Double(0), r.Double(1)); break;
            case DISPID_QELDV_ONDOCUMENTPAGECHANGED: OnDocumentPageChanged(owner_, r.Long(0)); break;
            case DISPID_QELDV_ONDOCUMENTCOUNTPAGESCHANGED: OnDocumentCountPagesChanged(owner_, r.Long(0)); break;
            default: break;
        }
    }

    TEventSender owner_;
    std::unique_ptr<CEventQueue> queue_;
};

}  // namespace AppCOMEvents
