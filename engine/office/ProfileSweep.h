// The office processes of ours that may outlive a run in the profiles it left in its temporary
// folder ("vp-office-<pool>" there).
#pragma once

#include <string>

namespace engine {

inline constexpr const char* kOfficeProfilePrefix = "vp-office-";

// The program an office process runs for the launcher `soffice` (the office binary beside the
// launcher, as the worker starts it), with links resolved; empty when it cannot be resolved.
std::string OfficeBinaryOf(const std::string& soffice);

// Ends the office processes left running in the folder of an ended run (a trailing '/'): only a
// process of this user, running `officeBinary`, whose profile (its "-env:UserInstallation="
// argument) lies in that folder; nothing else is signalled, and no process group. False when one
// still runs after two seconds: the folder is then left for a later run.
bool EndOfficesIn(const std::string& folder, const std::string& officeBinary);

}  // namespace engine
