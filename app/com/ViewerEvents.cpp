#include "app/com/ViewerEvents.h"

namespace AppCOMEvents {

std::mutex& CViewerEvents::ClassLock() {
    static std::mutex* lock = new std::mutex;  // never destroyed: outlives every sink
    return *lock;
}

bool CViewerEvents::AdmitEvent(TEventQueueList& queue, DISPID id) {
    // From the newest back: the record older than the ten newest of this kind goes.
    int same = 0;
    for (int32_t i = queue.Count() - 1; i >= 0; --i) {
        if (queue.Get(i)->Dispid != id) continue;
        if (++same > kKeptPerKind) {
            queue.Delete(i);
            break;
        }
    }
    return true;
}

}  // namespace AppCOMEvents
