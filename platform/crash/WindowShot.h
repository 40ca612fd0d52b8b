// A picture of one process's windows, taken from the X display by another process while the
// windows are still shown (the process itself is stopped in its fault handler).
#pragma once

#include <string>

namespace crash {

// Writes a PNG of the mapped top-level windows of process `pid` (found by their _NET_WM_PID) on
// the display that DISPLAY names: their bounding box, with everything outside the windows
// painted grey so that no other program's content is taken. The file is created new, never
// through a link. False when there is no display, no such window, or the file fails.
bool WriteWindowShot(long pid, const std::string& path);

}  // namespace crash
