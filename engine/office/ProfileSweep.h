// The profile folders that ended runs left in the temporary folder ("vp-office-<pid>-<pool>"),
// and the office processes of ours that may outlive such a run in them.
#pragma once

#include <string>

namespace engine {

inline constexpr const char* kOfficeProfilePrefix = "vp-office-";

// The program an office process runs for the launcher `soffice` (the office binary beside the
// launcher, as the worker starts it), with links resolved; empty when it cannot be resolved.
std::string OfficeBinaryOf(const std::string& soffice);

// Removes from `temp` the profile folders of ended runs that are the user's own and whose lock
// no run holds. An office process left running in one of them is ended first: only a process
// of this user, running `officeBinary`, whose profile (its "-env:UserInstallation=" argument)
// lies in that folder; nothing else is signalled, and no process group. A folder such a process
// still uses after two seconds is left for a later run.
void RemoveLeftoverProfiles(const std::string& temp, const std::string& officeBinary);

}  // namespace engine
