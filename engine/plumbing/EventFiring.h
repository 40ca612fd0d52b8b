// Calls an event on the sinks of a connection point with arguments by value, as a dispinterface
// source does; sinks are called outside any lock, and a sink's failure does not stop the others.
// The one way the components raise their events.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Unknown.h"
#include "platform/com/VariantValue.h"

#include <vector>

namespace engine {

// args in declared order (position 0 first); the VARIANTs stay the caller's.
void FireToSinks(const std::vector<ComPtr<IUnknown>>& sinks, DISPID id, std::vector<VARIANT> args);
// To the sinks connected at this moment.
void FireToSinks(const vpcom::ConnectionPoint& point, DISPID id, std::vector<VARIANT> args);

// Event arguments by value.
inline VARIANT LongArg(LONG value) { return vpcom::VariantValue(value).Detach(); }
inline VARIANT DoubleArg(double value) { return vpcom::VariantValue(value).Detach(); }

}  // namespace engine
