// Scratch folders named after the process that made them: "<prefix><pid>-XXXXXX", owner-only,
// with a name nobody can guess. The folders a run that crashed or was killed left behind carry
// its ended process's id, so the next run that works in the same place removes them; each holds
// a lock file that its run keeps locked while the folder lives, so that a run of another process
// namespace or machine, which cannot tell our process id from an ended one, leaves it alone.
//
// The run's own temporary folder is such a folder too: every file the run keeps in a temporary
// folder that other users may share lies inside it, where no name can be guessed or planted.
#pragma once

#include <string>

namespace proc {

// The name of a run's temporary folder starts so ("<prefix><pid>-XXXXXX").
inline constexpr const char* kRunFolderPrefix = "vp-run-";

// The private temporary folder of this run in `parent`, with a trailing '/': made with the first
// call (for each parent), the same for every later one, whatever copy of the code asks, and
// removed with everything in it when the process ends normally. Empty when it cannot be made
// (errno tells why); a later call tries again. Folders of ended runs are not swept here: what
// such a run left outside its folder is cleared first by the one who knows it
// (TakeLeftoverFolders with kRunFolderPrefix).
std::string RunFolder(const std::string& parent);

// Makes a new scratch folder in `parent` (a trailing '/' or not) and returns its path, without
// a trailing '/'; empty when it cannot be made (errno tells why). Its lock is held until
// RemoveScratchFolder (or the end of the process). Before the first folder of a prefix in a
// parent, this run removes the folders of that prefix there whose process is gone and whose
// lock no run holds, as the user's own and never following a link.
std::string MakeScratchFolder(const std::string& parent, const std::string& prefix);

// Removes a scratch folder of this run with everything below it (never following a link) and
// lets its lock go.
void RemoveScratchFolder(const std::string& folder);

}  // namespace proc
