// Memory figures of a process from /proc/<pid>/status, for the benches that print them.
#pragma once

#include <fstream>
#include <string>

namespace bench {

// The value in KB of a field of /proc/<process>/status ("VmHWM" for the peak resident memory,
// "VmRSS" for the present one); -1 when it cannot be read.
inline long ProcStatusKb(const std::string& field, const std::string& process = "self")
{
    std::ifstream status("/proc/" + process + "/status");
    const std::string prefix = field + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

inline long PeakResidentKb() { return ProcStatusKb("VmHWM"); }

}  // namespace bench
