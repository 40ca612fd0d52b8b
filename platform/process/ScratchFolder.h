// Scratch folders named after the process that made them: "<prefix><pid>-XXXXXX", owner-only,
// with a name nobody can guess. The folders a run that crashed or was killed left behind carry
// its ended process's id, so the next run that works in the same place removes them.
#pragma once

#include <string>

namespace proc {

// Makes a new scratch folder in `parent` (a trailing '/' or not) and returns its path, without
// a trailing '/'; empty when it cannot be made (errno tells why). Before the first folder of a
// prefix in a parent, this run removes the folders of that prefix there whose process is gone,
// as the user's own and never following a link.
std::string MakeScratchFolder(const std::string& parent, const std::string& prefix);

}  // namespace proc
