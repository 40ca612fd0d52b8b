// What runs that ended abruptly (killed, crashed) left behind: their private temporary folders
// (laid-out copies of documents, office profiles, work folders) and, outside them, what those
// folders still name: the half-written outputs their journals list beside the user's files, and
// office processes still working in their profiles. Cleared once the run's folder is held, so
// that no run still going (here or in another process namespace) loses anything.
#pragma once

#include <string>

namespace engine {

// Clears up after the ended runs whose folders lie in the shared temporary folder this run's
// own is in. Done as the converter is made and before the first output of a run.
void ClearEndedRuns();

// Clears up after the ended runs whose folders lie in `tempFolder`: each folder of the user's
// own whose lock no run holds, named after a process that does not run here. `officeBinary` is
// the office program whose processes may still work in them (empty: none).
void ClearEndedRunsIn(const std::string& tempFolder, const std::string& officeBinary);

}  // namespace engine
