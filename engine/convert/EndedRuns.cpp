/*
 * Clears the run folders that ended runs left in a temporary folder. Partial outputs and office
 * processes are dealt with first and the folder goes last, because those steps still work from
 * what it holds.
 */
#include "engine/convert/EndedRuns.h"

#include "engine/convert/OutputFile.h"
#include "engine/office/OfficeProcessPool.h"
#include "engine/office/ProfileSweep.h"
#include "platform/process/Leftovers.h"
#include "platform/process/ScratchFolder.h"
#include "platform/win/TempFolder.h"

#include <filesystem>

namespace engine {

void ClearEndedRunsIn(const std::string& tempFolder, const std::string& officeBinary)
{
    for (const proc::HeldLeftover& run : proc::TakeLeftoverFolders(tempFolder, proc::kRunFolderPrefix)) {
        const std::string folder = run.path() + "/";
        ClearPartialOutputsOfEndedRun(folder);
        // A folder whose offices are not reported as ended is kept, not deleted under them.
        if (!EndOfficesIn(folder, officeBinary)) continue;
        std::error_code ignored;
        std::filesystem::remove_all(run.path(), ignored);  // does not follow links below it either
    }
}

void ClearEndedRuns()
{
    if (const auto shared = win::SystemTempFolder())
        ClearEndedRunsIn(*shared, OfficeBinaryOf(OfficeProcessPool::DefaultOffice()));
}

}  // namespace engine
