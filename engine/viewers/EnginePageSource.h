// The viewers' page source over the module's XML single source (IEnginePageSource): the
// document it has opened, with the pages its parse has made ready.
#pragma once

#include "engine/viewers/PageSource.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

#include <memory>

namespace engine::viewers {

// A page source for `source`, or null when it is not one of this module's sources.
std::shared_ptr<PageSource> PageSourceFromUnknown(IUnknown* source);

}  // namespace engine::viewers
