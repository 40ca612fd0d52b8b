// The four events of the viewer controls, raised on a connection point with the argument
// types the sinks read (doubles as VT_R8, pages as VT_I4).
#pragma once

#include "engine/viewers/PageView.h"
#include "platform/com/ConnectionPoint.h"

namespace engine::viewers {

// Events of a view that go to `point`'s sinks (the point outlives the view's use of them).
PageView::Events EventsTo(vpcom::ConnectionPoint* point);

}  // namespace engine::viewers
