// CViewerEvents: the sink of the document viewer's events. It keeps the queue short by
// thinning: of each kind of event at most the ten newest wait behind a new one.
#pragma once

#include "Externals/ActiveXCtrls/IQELDocumentViewer.h"
#include "app/com/ViewerEventsBase.h"

namespace AppCOMEvents {

class CViewerEvents final : public CViewerEventsBase<_IQELDocumentViewerEvents, IQELDocumentViewer> {
public:
    static constexpr int kKeptPerKind = 10;

    explicit CViewerEvents(TEventSender owner) : CViewerEventsBase(owner, ClassLock()) {}
    static std::mutex& ClassLock();

private:
    ~CViewerEvents() override = default;
    bool AdmitEvent(TEventQueueList& queue, DISPID id) override;
};

}  // namespace AppCOMEvents
