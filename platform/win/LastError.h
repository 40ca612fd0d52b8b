// The calling thread's last error code, as the Win32-shaped calls of this layer leave it.
#pragma once

#include "platform/win/WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD code);

namespace win {
// The Windows error code that stands for an errno value (ERROR_ACCESS_DENIED for EACCES ...).
DWORD ErrorFromErrno(int error);
}  // namespace win
