// Writing a ZIP archive of files: every file at the archive's root under its own name,
// compressed at the best level and, with a password, encrypted with the ZIP format's
// traditional encryption (which keeps casual readers out, not a determined attacker).
#pragma once

#include <functional>
#include <string>
#include <vector>

// Files that do not exist are left out. The archive is written beside its place and moved
// there when complete, so a failed write leaves any earlier archive of that name as it was.
// afterEachFile runs after each file (to keep the window responsive). True when the archive
// now exists.
bool WriteZipArchive(const std::string& archivePath, const std::vector<std::string>& files,
                     const std::string& password, const std::function<void()>& afterEachFile = {});
