// The image-transform engine and the compose component, registered as class objects of this
// process so that CoCreateInstance finds them by class identifier.
#pragma once

#include "platform/com/ComTypes.h"

// Idempotent; S_OK when both classes are available. Registers the media core too, whose
// frames the engine reads and writes.
HRESULT RegisterImageStudioClasses();
void RevokeImageStudioClasses();
