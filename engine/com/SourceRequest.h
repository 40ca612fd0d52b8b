// The request the XML single source is opened with: "<... <Source id="N" .../> ...>", naming a
// document of the files cache by its id.
#pragma once

#include "platform/com/ComTypes.h"

#include <optional>
#include <string>

namespace engine {

// The id of the first Source element (blanks around the number allowed); nothing when the
// text is no XML or names no id.
std::optional<LONG> SourceIdOfRequest(const std::string& xml);

}  // namespace engine
