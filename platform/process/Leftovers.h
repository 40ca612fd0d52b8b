// Files and folders named after the process that made them ("<prefix><pid>", optionally
// followed by "-...", "_..." or "..."), so that a later run can find what an ended process left behind.
#pragma once

#include <string>
#include <vector>

namespace proc {

// Entries of `folder` named `prefix` + the id of a process that no longer runs (never ours,
// never a symbolic link), with their full paths.
std::vector<std::string> LeftoversOfEndedProcesses(const std::string& folder, const std::string& prefix);
// Removes those of them that are folders of the user's own, with everything below them.
void RemoveLeftoverFolders(const std::string& folder, const std::string& prefix);
// Removes those of them that are sockets nobody listens on any more.
void RemoveLeftoverSockets(const std::string& folder, const std::string& prefix);

}  // namespace proc
