// Parsing and printing identifiers in registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include "platform/com/ComTypes.h"

#include <optional>
#include <string>

namespace vpcom {
// Upper-case registry form with braces.
std::string GuidToString(REFGUID guid);
// Accepts upper or lower case hex; the braces are required.
std::optional<GUID> GuidFromString(const std::string& text);
// A new random identifier (version 4).
GUID NewGuid();
}  // namespace vpcom

HRESULT CLSIDFromString(const OLECHAR* text, CLSID* clsid);
int StringFromGUID2(REFGUID guid, OLECHAR* buffer, int size);
HRESULT CoCreateGuid(GUID* guid);
