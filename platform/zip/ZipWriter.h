// Writing a ZIP archive of whole files: each file deflated at the best level under the name
// given, with its modification time and, with a password, encrypted with the ZIP format's
// traditional encryption (which keeps casual readers out, not a determined attacker).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace zipfile {

struct ZipEntry {
    std::string file;  // the file read
    std::string name;  // its name in the archive
};

struct ZipOptions {
    std::string password;  // no encryption when empty
    mode_t mode = 0644;    // permissions of the finished archive
    // A file that is no longer there is always left out; one that is there but cannot be read
    // is left out too, unless this is set, which makes the whole archive fail.
    bool unreadableFails = false;
    // Runs after each entry (to keep a window responsive).
    std::function<void()> afterEachFile;
};

struct ZipResult {
    size_t added = 0;       // entries written
    bool complete = false;  // every write and the close succeeded and the archive is in place
};

// The archive is written beside its place and moved there only when complete, so a failed
// write leaves whatever had that name (a file, or a link, which is replaced and never written
// through) as it was, and nothing half-written behind.
ZipResult WriteZipArchive(const std::string& archivePath, const std::vector<ZipEntry>& entries,
                          const ZipOptions& options = {});

}  // namespace zipfile
