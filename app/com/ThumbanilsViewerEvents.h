// CThumbanilsViewerEvents: the sink of the thumbnails viewer's events. Size and position
// events are dropped while more than 100 records wait; page events are always queued.
#pragma once

#include "Externals/ActiveXCtrls/IQELThumbnailsViewer.h"
#include "app/com/ViewerEventsBase.h"

namespace AppCOMEvents {

class CThumbanilsViewerEvents final
    : public CViewerEventsBase<_IQELThumbnailsViewerEvents, IQELThumbnailsViewer> {
public:
    static constexpr int kMaxQueuedForLayout = 100;

    explicit CThumbanilsViewerEvents(TEventSender owner) : CViewerEventsBase(owner, ClassLock()) {}
    static std::mutex& ClassLock();

private:
    ~CThumbanilsViewerEvents() override = default;
    bool AdmitEvent(TEventQueueList& queue, DISPID id) override;
};

}  // namespace AppCOMEvents
