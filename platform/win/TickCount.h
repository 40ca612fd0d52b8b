// Milliseconds since an arbitrary fixed point (the monotonic clock), as Windows' tick count.
#pragma once

#include "platform/win/WinTypes.h"

// Wraps around after about 49.7 days, as on Windows; use differences, never absolute values.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
