// DiskSpaceProbe: asks the system how much space the disk holding a path has, away from the
// interface thread, so that a slow or vanished network mount never freezes the window. One
// question is out at a time; a poll that comes while one is out is skipped. The answer is
// delivered on the thread that owns the context object, and dropped when that object is gone.
#pragma once

#include "platform/win/ThreadHandoff.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QObject;

struct TDiskSpace {
    bool ok = false;
    // Bytes the caller may use, and the disk's size.
    double available = 0;
    double total = 0;
};

// The system query for the disk holding the path. Blocks as long as the file system does.
TDiskSpace QueryDiskSpace(const std::string& path);

class DiskSpaceProbe {
public:
    using Query = std::function<TDiskSpace(const std::string& path)>;
    using Answer = std::function<void(const std::string& path, const TDiskSpace& space)>;

    // context: the object on whose thread answers arrive (they stop when it is destroyed).
    DiskSpaceProbe(QObject* context, Answer answer);
    ~DiskSpaceProbe();
    DiskSpaceProbe(const DiskSpaceProbe&) = delete;
    DiskSpaceProbe& operator=(const DiskSpaceProbe&) = delete;

    // Replaces the system query (tests give fixed sizes); with synchronous set, Ask answers
    // before it returns.
    void SetQuery(Query query, bool synchronous);
    // Starts a question; false when one is still out.
    bool Ask(const std::string& path);
    bool Busy() const;

private:
    struct State;
    std::shared_ptr<State> state_;
    win::ThreadHandoff answers_;  // to the context's thread
    Answer answer_;
    Query query_;
    bool synchronous_ = false;
};
