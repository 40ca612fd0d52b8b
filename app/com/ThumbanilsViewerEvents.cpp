#include "app/com/ThumbanilsViewerEvents.h"

namespace AppCOMEvents {

std::mutex& CThumbanilsViewerEvents::ClassLock() {
    static std::mutex* lock = new std::mutex;  // never destroyed: outlives every sink
    return *lock;
}

bool CThumbanilsViewerEvents::AdmitEvent(TEventQueueList& queue, DISPID id) {
    if (id == DISPID_QELDV_ONDOCUMENTSIZECHANGED || id == DISPID_QELDV_ONDOCUMENTPOSITIONCHANGED)
        return queue.Count() <= kMaxQueuedForLayout;
    return true;
}

}  // namespace AppCOMEvents
