// One hive file on disk: reads through a cache that is checked against the file each time,
// writes under an exclusive lock on a companion ".lock" file after re-reading, through a
// temporary file, fsync and rename. A file that does not parse is moved aside once.
#pragma once

#include "platform/registry/HiveTree.h"

#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>

namespace win::hive {

class HiveFile {
public:
    // `everyone`: the hive of the whole machine, which every user reads (mode 0644 whatever the
    // umask, its lock file and new folders too); otherwise the user's own, private (0600).
    HiveFile(std::string fileName, bool everyone) : fileName_(std::move(fileName)), everyone_(everyone) {}

    // Runs f on the current content. Returns f's result.
    LONG Read(const std::string& folder, const std::function<LONG(const Key&)>& f);
    // Runs f on fresh content under the file lock and saves when f returns ERROR_SUCCESS
    // and reports a change (*changed, initially true).
    LONG Write(const std::string& folder, const std::function<LONG(Key&, bool& changed)>& f);

    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return readOnly_; }

private:
    struct Stamp {
        unsigned long long dev = 0, ino = 0, size = 0;
        long long mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
        bool exists = false;
        bool operator==(const Stamp&) const = default;
    };
    // Brings cache_ up to date with the file (mutex held). False when the file exists but
    // could not be read (cache_ then holds defaults).
    bool Refresh(const std::string& folder, bool locked);
    static Stamp StampOf(const std::string& path);
    // Deletes temporaries of this hive left in folder by writers killed mid-save (lock held).
    void RemoveStaleTemporaries(const std::string& folder) const;
    // Renames a damaged file aside and reports it; false when the file changed meanwhile.
    bool MoveAside(const std::string& path, const Stamp& parsed, const std::string& why, bool locked);

    // The mode of the hive and of its lock file when they are made.
    mode_t Mode() const;

    std::string fileName_;
    bool everyone_;
    std::mutex mutex_;
    Key cache_;
    std::string cachePath_;
    Stamp cacheStamp_;
    bool cacheValid_ = false;
    bool readOnly_ = false;
};

}  // namespace win::hive
