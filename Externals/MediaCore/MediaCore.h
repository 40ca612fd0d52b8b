// The media-core stand-in: registers its classes as class objects of this process, so that
// CoCreateInstance finds them by class identifier. Frames are kept in memory; the frame
// transform converts between 32-bit BGRA layouts (top-down or bottom-up) and sizes.
#pragma once

#include "platform/com/ComTypes.h"

// Idempotent; S_OK when every class is available.
HRESULT RegisterMediaCoreClasses();
void RevokeMediaCoreClasses();
