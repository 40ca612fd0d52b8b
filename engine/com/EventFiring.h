// Calls an event on the sinks of a connection point with arguments by value, as a dispinterface
// source does; sinks are called outside any lock, and a sink's failure does not stop the others.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

#include <vector>

namespace engine {

// args in declared order (position 0 first); the VARIANTs stay the caller's.
void FireToSinks(const std::vector<ComPtr<IUnknown>>& sinks, DISPID id, std::vector<VARIANT> args);

}  // namespace engine
