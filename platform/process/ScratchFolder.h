// Scratch folders named after the process that made them: "<prefix><pid>-XXXXXX", owner-only,
// with a name nobody can guess. The folders a run that crashed or was killed left behind carry
// its ended process's id, so the next run that works in the same place removes them; each holds
// a lock file that its run keeps locked while the folder lives, so that a run of another process
// namespace or machine, which cannot tell our process id from an ended one, leaves it alone.
#pragma once

#include <string>

namespace proc {

// Makes a new scratch folder in `parent` (a trailing '/' or not) and returns its path, without
// a trailing '/'; empty when it cannot be made (errno tells why). Its lock is held until
// RemoveScratchFolder (or the end of the process). Before the first folder of a prefix in a
// parent, this run removes the folders of that prefix there whose process is gone and whose
// lock no run holds, as the user's own and never following a link.
std::string MakeScratchFolder(const std::string& parent, const std::string& prefix);

// Holds the lock of a scratch folder made otherwise (named the same way) until
// RemoveScratchFolder; false when another run holds it.
bool HoldScratchFolder(const std::string& folder);

// Removes a scratch folder of this run with everything below it (never following a link) and
// lets its lock go.
void RemoveScratchFolder(const std::string& folder);

}  // namespace proc
